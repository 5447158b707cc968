#pragma once

// Sets a file's last write to a given local time, for the tests of what shows it.

#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>
#include <string>

namespace filetime {

// path's last write (and last access) at year-month-day hour:minute local time.
inline void setLocalWriteTime(const std::string& path, int year, int month, int day, int hour,
                              int minute) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    const time_t when = mktime(&t);
    struct timeval tv[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(path.c_str(), tv), 0);
}

}  // namespace filetime
