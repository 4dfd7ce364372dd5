// The program's entry: the application framework's start-up, event loop and shutdown.
#include "framework/ApplicationStartup.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
