#include "notes/mainwindow/Startup.h"

int main(int argc, char** argv) { return notes::RunNotes(argc, argv); }
