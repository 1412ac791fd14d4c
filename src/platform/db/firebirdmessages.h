#pragma once
// The client library and the embedded engine word their errors and the services' output
// (backup, restore, validation) from the message file firebird.msg. Where they do not find
// it under their root folder (a root moved by the FIREBIRD variable, a package laid out
// differently) every text reads "can't format message N:M". This points them at the file
// (FIREBIRD_MSG) when the variable is not set already; it runs once, before the first use.
void locateFirebirdMessages();
