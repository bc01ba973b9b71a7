// The editor's procedures, as the main loop and the restart call them.
#pragma once

#include <string>

namespace editor {

// Files a program opens once the editor has started, before the first pass,
// each as LOAD IMAGE or LOAD PALETTE of the name would (a failure ends the
// run with LOAD's report). An empty name opens nothing.
struct StartFiles {
  std::string image;
  std::string palette;
  // The names are host paths, taken as they stand, not names on drive C:
  // (files kept outside the drive).
  bool hostPaths = false;
};

// Runs the whole program on the installed host, opening the start files, and
// returns the exit code. However the run is left, its files are closed; an
// exception other than the program's own end goes on to the caller once the
// display is given back.
int RunEditor(const StartFiles& start = {});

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
// Whether every preview pixel shows its cell's centre, as a refresh of the
// whole preview would leave it.
bool PreviewShowsGrid();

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
