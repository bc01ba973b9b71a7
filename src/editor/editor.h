// The editor's procedures, as the main loop and the restart call them.
#pragma once

namespace editor {

struct StartFiles;

// Start-up and restart.
void RestartEditor();
void ClearStartupScreen();
void ShowNoMouseMessage();
void ResetEditorPalette();
void SetUpScreen();

// Drawing routines of the layout (arguments by value: the editor never needs
// them changed).
void DrawGrid(float x0, float y0, float nx, float ny, float size);
void DrawPaletteStrip(float x0, float y0);

// Image grid and preview.
void PaintCell();
void RefreshPreview();
void RepaintGrid();

// Palette editing.
void SelectColour();
void DecreaseValue();
void IncreaseValue();

// File commands.
void SaveImage();
void LoadImage();
void SavePalette();
void LoadPalette();
// The loads a program asks for at start: LOAD IMAGE, then LOAD PALETTE, of
// the names given, without the prompt.
void OpenStartFiles(const StartFiles& start);

// One pass of the main loop; returns false when NEW asks for a restart.
bool RunMainLoopPass();

}  // namespace editor
