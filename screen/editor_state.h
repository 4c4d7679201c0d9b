// The one record of everything the editor keeps from one operation to the
// next. Every procedure reads and writes it directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/drawing.h"

struct PixFile;         // pixfile/pix_file.h
struct EditHistory;     // commands/history.cpp
struct PictureOrigin;   // commands/picture_origin.h

// The drawing tools of "Edit picture" (commands/drawing_tools.h): the tool
// of a mark, and what the pointer's left button does.
enum class DrawingTool : uint8_t { Pen, Line, Rectangle, Box, Fill };

// Mirror painting, in the order the key steps through it: every cell
// painted is also painted at its images across the picture's middle.
enum class MirrorMode : uint8_t { Off, LeftRight, TopBottom, Both };

struct EditorState {
  int8_t pictureWidth = 0;
  int8_t pictureHeight = 0;
  int8_t colourStep = 0;
  int8_t menuItem = 0;
  int8_t enteredSize = 0;
  int8_t cursorCol = 0;
  int8_t cursorRow = 0;
  int8_t lastCol = 0;
  int8_t lastRow = 0;
  bool palette256 = false;
  int16_t activeColour = 0;
  bool menuRedraw = false;
  bool cursorVisible = false;
  bool continuousPaint = false;
  bool modeChosen = false;
  // The pointer's drag in the grid editor: the left button held since a
  // press on a cell, the cell it painted last, and whether it is outside
  // the picture now (it then goes on from the cell where it comes in).
  bool dragging = false;
  bool dragOutside = false;
  int8_t dragCol = 0;
  int8_t dragRow = 0;
  // The mark of a line, rectangle or box under way: set by its key, taken
  // away when the same key finishes the tool (or by Esc, an undo or redo,
  // a menu click). markTool is Line, Rectangle or Box while it is set.
  bool markSet = false;
  int8_t markCol = 0;
  int8_t markRow = 0;
  DrawingTool markTool = DrawingTool::Line;
  MirrorMode mirror = MirrorMode::Off;
  // The pointer's tool (the page's tool buttons; the window has Pen only),
  // and whether the left button's press set the mark its release finishes.
  DrawingTool pointerTool = DrawingTool::Pen;
  bool pointerMarking = false;
  std::string nameField;    // always exactly eight characters
  std::string colourLabel;  // decimal text of activeColour, as last drawn
  ImageBuffer cursorSprite;
  std::shared_ptr<PixFile> pixFile;  // open only within one load or save
  // Where Load and Save look for the typed names: empty for the current
  // directory, else a folder ending in '/' (the folder of the picture
  // opened at start-up).
  std::string pictureFolder;
  // The steps that undo and redo take back and do again.
  std::shared_ptr<EditHistory> history;
  // The file the picture belongs to, and the window title as last set.
  std::shared_ptr<const PictureOrigin> origin;
  std::string shownTitle;
  // What that title says: the file's name and whether the picture differs.
  std::string shownName;
  bool shownUnsaved = false;
  // The graphics mode chosen: 0 the 16-colour mode, 1 or 2 the 256-colour
  // modes, -1 before one is chosen.
  int8_t graphicsMode = -1;
  // Cells within the grid frame that differ from the file's, when the size
  // is the file's (counted again by every full comparison).
  int16_t cellsUnsaved = 0;
};

extern EditorState editor;

void InitEditorState();
