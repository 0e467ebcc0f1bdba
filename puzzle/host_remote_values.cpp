// The host's remote values behind RemoteValues.
#include "puzzle/host_remote_values.h"

#include "host/host_sdk.h"

namespace puzzle {

// Each getter passes its key to the host call of the same type and returns the answer unchanged,
// with nothing cached between reads.
int HostRemoteValues::getInt(const std::string& key) { return host::getRemoteConfigInt(key); }
double HostRemoteValues::getDouble(const std::string& key) { return host::getRemoteConfigDouble(key); }
bool HostRemoteValues::getBool(const std::string& key) { return host::getRemoteConfigBoolean(key); }

}  // namespace puzzle
