/*
 * Starts the program in the browser, with ProgramEntry as its entry.
 */
#include "core/startup.h"
#include "platform/web/web_device.h"

int main(int argc, char** argv) { return RunInBrowser(argc, argv, ProgramEntry); }
