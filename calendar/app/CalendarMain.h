#pragma once

namespace calendar {
int RunCalendar(int argc, char** argv);
}
