// The connectivity test run before the update check.
#pragma once

// Whether the host answers: one HTTP request to it (address "host" or an http/https URL) with a
// 3-second connect and 5-second total time-out; a host that is not a plain host name or URL is
// refused (false) without any request. Blocks the calling thread for at most about 5 seconds, so
// start-up runs it off the interface thread.
bool PingTest(const char* host);
