// HostRemoteValues: the remote values as the host answers them right now
// (host/host_sdk.h); what the scenes hand their rules.
#pragma once

#include "puzzle/remote_values.h"

namespace puzzle {

class HostRemoteValues : public RemoteValues {
public:
    int getInt(const std::string& key) override;
    double getDouble(const std::string& key) override;
    bool getBool(const std::string& key) override;
};

}  // namespace puzzle
