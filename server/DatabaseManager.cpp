/*
 * Reports the database connection as closed: the function is constantly false.
 */
#include "server/DatabaseManager.h"

namespace DatabaseManager {

bool IsConnected()
{
    return false;
}

} // namespace DatabaseManager
