// RemoteValues: where a rule reads the host's remote-configuration values
// from. The scenes pass the host's answers (puzzle/host_remote_values.h); a
// test or a headless game passes fixed ones. A rule asks for a value only
// where the game would ask the host, so the reads themselves stay the same.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace puzzle {

class RemoteValues {
public:
    virtual ~RemoteValues() = default;
    virtual int getInt(const std::string& key) = 0;
    virtual double getDouble(const std::string& key) = 0;
    virtual bool getBool(const std::string& key) = 0;
};

// Values from maps; a key not given reads as 0, 0.0 or false (what the game
// gets from a host without the method). Remembers the keys asked for.
class FixedRemoteValues : public RemoteValues {
public:
    std::map<std::string, int> ints;
    std::map<std::string, double> doubles;
    std::map<std::string, bool> bools;
    std::map<std::string, int> asked;  // key -> number of reads

    int getInt(const std::string& key) override { return find(ints, key, 0); }
    double getDouble(const std::string& key) override { return find(doubles, key, 0.0); }
    bool getBool(const std::string& key) override { return find(bools, key, false); }

private:
    template <class M, class V>
    V find(const M& m, const std::string& key, V fallback) {
        ++asked[key];
        auto it = m.find(key);
        return it == m.end() ? fallback : it->second;
    }
};

}  // namespace puzzle
