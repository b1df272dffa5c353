#pragma once
// TelnetOptions: which Telnet options are on at either end of a connection, and the answers a negotiation needs.

#include <array>
#include <cstdint>
#include <vector>

// Each end says which options it will take on itself (WILL) and which it
// wants of the peer (DO). A request is answered once; an answer that confirms
// the state already in force is not answered again, so two ends can never
// start an endless exchange (the loop rule of Telnet).
class TelnetOptions {
public:
    // local: the options this end agrees to perform; remote: those it lets the peer perform.
    TelnetOptions(std::vector<uint8_t> local, std::vector<uint8_t> remote);

    // Asks for an option: WILL for one of ours, DO for one of the peer's.
    void RequestLocal(uint8_t option, std::vector<uint8_t>& out);
    void RequestRemote(uint8_t option, std::vector<uint8_t>& out);

    // A WILL, WONT, DO or DONT from the peer; the answer, if any, goes to out.
    // Returns true when the state of the option changed.
    bool Receive(uint8_t verb, uint8_t option, std::vector<uint8_t>& out);

    bool LocalOn(uint8_t option) const { return local_[option].on; }
    bool RemoteOn(uint8_t option) const { return remote_[option].on; }
    // The peer refused an option this end asked it to agree to (DONT for ours, WONT for its own).
    bool LocalRefused(uint8_t option) const { return local_[option].refused; }
    bool RemoteRefused(uint8_t option) const { return remote_[option].refused; }

private:
    struct State {
        bool allowed = false;
        bool on = false;
        bool asked = false;
        bool refused = false;
    };
    static bool Update(State& s, bool peerWantsOn, uint8_t yes, uint8_t no, uint8_t option, std::vector<uint8_t>& out);

    std::array<State, 256> local_{};
    std::array<State, 256> remote_{};
};
