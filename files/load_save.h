/*
 * The main menu calls these on Enter, for items 1 and 2.
 */
#pragma once

void LoadPicture();
void SavePicture();
