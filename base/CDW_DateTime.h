// A calendar date and time in the system time zone (taken when the object is made), filled from the
// clock or from a file-system date.
#pragma once

#include <cstdint>

#include "platform/CoreFoundation.h"
#include "platform/Files.h"

class CDW_DateTime {
 public:
  CDW_DateTime();  // now
  ~CDW_DateTime();
  CDW_DateTime(const CDW_DateTime& other);
  CDW_DateTime& operator=(const CDW_DateTime& other);

  void SetToNow();
  // A file-system date: seconds since 1904-01-01 UTC with a 16-bit fraction.
  void SetFromUTCDateTime(const UTCDateTime& date);
  // These set the reported fields only: month and day from the low 8 bits, the year from the low
  // 16 bits (unsigned), hour, minute and second from the low 8 bits.
  void SetDate(int month, int day, int year);
  void SetTime(int hour, int minute, int second);

  int GetMonth() const { return month_; }  // 1..12
  int GetDay() const { return day_; }
  int GetYear() const { return year_; }
  int GetHour() const { return hour_; }  // 0..23
  int GetHourOfDay() const { return hour_; }
  int GetMinute() const { return minute_; }
  int GetSecond() const { return second_; }  // whole seconds, the fraction cut off
  // Seconds since 2001-01-01 00:00:00 UTC.
  CFAbsoluteTime GetAbsoluteTime() const { return absoluteTime_; }

 private:
  void Recompute();

  CFAbsoluteTime absoluteTime_ = 0;
  CFTimeZoneRef timeZone_ = nullptr;
  CFGregorianDate calendar_{};
  int month_ = 0;
  int day_ = 0;
  int year_ = 0;
  int hour_ = 0;
  int minute_ = 0;
  int second_ = 0;
};
