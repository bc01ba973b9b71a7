// Numbers at the text cursor, in their screen form.
#include "numbers/number_text.h"
#include "screen/text/text.h"
#include "screen/text/text_cells.h"

namespace screen {

void PrintNumber(std::int16_t value) { PrintItem(numbers::PrintForm(value)); }
void PrintNumber(float value) { PrintItem(numbers::PrintForm(value)); }

}  // namespace screen
