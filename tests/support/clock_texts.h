// The clock's date and time as the system writes them (mm/dd/yy before
// 2000, mm.dd.yy from 2000 on; hh:mm), worked out here with the C library
// so that tests of the texts the system takes from the clock compare with
// something it did not compute.
#pragma once

#include <ctime>
#include <string>

std::string clock_date_text(std::time_t when);
std::string clock_time_text(std::time_t when);
