// The editor's procedures, as the main loop and the restart call them.
#pragma once

namespace editor {

// Runs the whole program on the installed host and returns the exit code.
// However the run is left, its files are closed; an exception other than the
// program's own end goes on to the caller once the display is given back.
int RunEditor();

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

// One pass of the main loop; returns false when NEW asks for a restart.
bool RunMainLoopPass();

}  // namespace editor
