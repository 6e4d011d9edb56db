#pragma once

// The connection to the quiz server's database. The reader keeps none.
namespace DatabaseManager {

// Whether a connection is open: always false, so times read from the
// server's rows are always moved from GMT to local time.
bool IsConnected();

} // namespace DatabaseManager
