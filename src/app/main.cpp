// The studio's executable; everything it does at start lives in startup.cpp.
#include "app/startup.h"

int main(int argc, char* argv[]) { return run_torvel(argc, argv); }
