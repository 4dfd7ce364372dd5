/*
 * Holds an instant and the calendar fields derived from it. The clock and file-date setters store
 * absoluteTime_ and then call Recompute, which overwrites the fields using timeZone_. SetDate and
 * SetTime change the fields alone, so the next Recompute discards their values. Each object owns
 * one reference to its zone.
 */
#include "base/CDW_DateTime.h"

CDW_DateTime::CDW_DateTime() : timeZone_(CFTimeZoneCopySystem()) { SetToNow(); }

CDW_DateTime::~CDW_DateTime() { CFRelease(timeZone_); }

CDW_DateTime::CDW_DateTime(const CDW_DateTime& other)
    : absoluteTime_(other.absoluteTime_),
      timeZone_(static_cast<CFTimeZoneRef>(CFRetain(other.timeZone_))),
      calendar_(other.calendar_),
      month_(other.month_),
      day_(other.day_),
      year_(other.year_),
      hour_(other.hour_),
      minute_(other.minute_),
      second_(other.second_) {}

CDW_DateTime& CDW_DateTime::operator=(const CDW_DateTime& other) {
  if (this == &other) return *this;
  // Both objects may share one zone, so it is retained before the old reference is released.
  CFRetain(other.timeZone_);
  CFRelease(timeZone_);
  absoluteTime_ = other.absoluteTime_;
  timeZone_ = other.timeZone_;
  calendar_ = other.calendar_;
  month_ = other.month_;
  day_ = other.day_;
  year_ = other.year_;
  hour_ = other.hour_;
  minute_ = other.minute_;
  second_ = other.second_;
  return *this;
}

void CDW_DateTime::SetToNow() {
  absoluteTime_ = CFAbsoluteTimeGetCurrent();
  Recompute();
}

void CDW_DateTime::SetFromUTCDateTime(const UTCDateTime& date) {
  // Widening before the shift keeps the high bits: high 1, low 0 and fraction 32768 give
  // 4294967296.5 seconds.
  const double seconds = static_cast<double>(std::uint64_t{date.highSeconds} << 32 | date.lowSeconds) +
                         date.fraction / 65536.0;
  absoluteTime_ = seconds - kCFAbsoluteTimeIntervalSince1904;
  Recompute();
}

void CDW_DateTime::SetDate(int month, int day, int year) {
  // Masking is no range check: month 257 becomes 1, but 13 stays 13.
  month_ = month & 0xFF;
  day_ = day & 0xFF;
  year_ = year & 0xFFFF;
}

void CDW_DateTime::SetTime(int hour, int minute, int second) {
  hour_ = hour & 0xFF;
  minute_ = minute & 0xFF;
  second_ = second & 0xFF;
}

void CDW_DateTime::Recompute() {
  calendar_ = CFAbsoluteTimeGetGregorianDate(absoluteTime_, timeZone_);
  year_ = calendar_.year;
  month_ = calendar_.month;
  day_ = calendar_.day;
  hour_ = calendar_.hour;
  minute_ = calendar_.minute;
  second_ = static_cast<int>(calendar_.second);
}
