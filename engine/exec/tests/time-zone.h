// Runs a test in a time zone of its own, putting the machine's back after.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

class KrTestTimeZone {
 public:
  explicit KrTestTimeZone(const char *zone) {
    const char *saved = getenv("TZ");
    m_had_zone = saved != nullptr;
    if (m_had_zone) m_zone = saved;
    use(zone);
  }
  ~KrTestTimeZone() {
    if (m_had_zone)
      setenv("TZ", m_zone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  KrTestTimeZone(const KrTestTimeZone &) = delete;
  KrTestTimeZone &operator=(const KrTestTimeZone &) = delete;

  static void use(const char *zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::string m_zone;
  bool m_had_zone = false;
};
