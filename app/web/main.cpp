#include "backends/web/web_device.h"
#include "program/startup.h"

int main(int argc, char** argv) { return RunInBrowser(argc, argv, ProgramEntry); }
