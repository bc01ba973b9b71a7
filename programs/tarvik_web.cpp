// tarvik_web: the editor in a web page (built with emscripten).
#include "web/web_host.h"

int main() { host::web::RunEditorInPage(); }
