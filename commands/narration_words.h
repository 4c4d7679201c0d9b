// The editor's words for what it says (graphics/narration.h): cells,
// colours, the picture and its rows. Cells are counted from 1, column
// first, as every sentence counts them.
#pragma once

#include <string>

// "11, 6": the cell at column c, row r (counted from 0).
std::string CellWords(int c, int r);
// "4 red": a colour by its number and name.
std::string ColourWords(int colour);
// "11, 6: 4 red": the cell and the colour it shows.
std::string CellColourWords(int c, int r);
// "row 6: 10 of 0 black, 3 of 4 red, 17 of 0 black": row r as runs.
std::string RowWords(int r);
// "30 by 30, 23 cells painted: 20 of 4 red, from 2, 3 to 9, 7; 3 of 1
// blue, at 5, 5": the size, the cells of a colour other than 0, and each
// colour's bounding box. An empty picture is "30 by 30, nothing painted".
std::string PictureWords(bool boxes);
// "640 by 480, 256 colours": the mode.
std::string ModeSizeWords();
// "Load picture, 1 of 6": a menu item with its place.
std::string MenuItemWords(int item);
