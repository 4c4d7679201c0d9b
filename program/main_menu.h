/*
 * Declares the menu loop that ProgramEntry runs after StartEditor; its normal return leads to exit
 * code 0.
 */
#pragma once

void RunMainMenu();
void RedrawMenuHighlight();
