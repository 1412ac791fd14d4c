#pragma once
// How the connection and query classes word a failure of the client library: the server's
// message lines joined by " - " with what was being done in parentheses, the SQL code kept.
// A link to the server that broke under a statement keeps the client library's own words
// for it ("Unable to complete network request to host"), which the program's handler
// recognises. For code inside platform/db only.
#include "platform/errors.h"

[[noreturn]] void throwDatabaseError(const ServerError &error, const QString &doing, const QString &host);

// The line added to a connect's failure when the server took the connection and did not
// answer within the limit: "No answer from server \"<server>\" within <n> second(s)".
QString noAnswerText(const QString &server, int seconds);
