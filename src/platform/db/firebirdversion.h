#pragma once
// The version of the Firebird client library the process runs with.
#include <QString>

// "3.0 (libfbclient.so.3.0.11.33703)": the API's major and minor numbers and the file the
// client library was loaded from (its name carries the full release), when it can be found.
QString firebirdClientVersion();
