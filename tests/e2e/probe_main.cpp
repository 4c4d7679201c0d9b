// The probe in a real window: pixed_e2e_probe MODE.
#include "backends/window/window_device.h"
#include "tests/e2e/probe_entry.h"

int main(int argc, char** argv) { return RunWithWindow(argc, argv, ProbeEntry); }
