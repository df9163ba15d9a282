#include "calendar/app/CalendarMain.h"

int main(int argc, char** argv) { return calendar::RunCalendar(argc, argv); }
