// The Telnet layer of remote serial ports: parser, option negotiation, and client and server sessions together.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/com_port_option.h"
#include "device/remote_port_location.h"
#include "device/rfc2217_client.h"
#include "device/rfc2217_server_session.h"
#include "device/telnet_options.h"
#include "device/telnet_parser.h"

using namespace telnet;
using Bytes = std::vector<uint8_t>;

namespace {

// What a parser made of some input, as text a failure can show.
std::string Parsed(const Bytes& data, const std::vector<TelnetEvent>& events)
{
    // Data bytes come first and events after them, so the text keeps the order within each group
    // but not where an event fell between data bytes: IAC DO 44 9 reads "data: 9 | neg 253 44".
    std::string text = "data:";
    for (uint8_t b : data)
        text += " " + std::to_string(b);
    for (const TelnetEvent& e : events) {
        if (e.kind == TelnetEvent::Kind::Negotiation)
            text += " | neg " + std::to_string(e.verb) + " " + std::to_string(e.option);
        else if (e.kind == TelnetEvent::Kind::Command)
            text += " | cmd " + std::to_string(e.verb);
        else {
            // Any kind other than Negotiation and Command lands here and prints as a
            // subnegotiation; "cut" marks one that the parser ended as truncated.
            text += " | sb " + std::to_string(e.option) + (e.truncated ? " cut" : "") + ":";
            for (uint8_t b : e.payload)
                text += " " + std::to_string(b);
        }
    }
    return text;
}

std::string ParseWhole(const Bytes& in)
{
    // A fresh parser gets the whole input in one Feed call, the reference for the byte-by-byte run
    // in the test below.
    TelnetParser parser;
    Bytes data;
    std::vector<TelnetEvent> events;
    parser.Feed(in.data(), in.size(), data, events);
    return Parsed(data, events);
}

struct ParseCase {
    const char* name;
    Bytes in;
    std::string parsed;
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside ParseCase; a
// failing case then shows its name instead of raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class TelnetParserCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TelnetParserCases, GivesTheSameResultHoweverTheInputIsSplit)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseWhole(c.in), c.parsed);
    // Byte by byte (every split point at once).
    TelnetParser parser;
    Bytes data;
    std::vector<TelnetEvent> events;
    // One parser and one pair of outputs serve all the calls, so an unfinished sequence must
    // survive inside the parser. In {1, IAC, IAC, 2} the two IACs arrive in separate calls and
    // must still give a single 255.
    for (uint8_t b : c.in)
        parser.Feed(&b, 1, data, events);
    EXPECT_EQ(Parsed(data, events), c.parsed);
}

// The expected texts are decimal: IAC is 255, DO 253, WILL 251 and SE 240. The lambda at the end
// makes test names from the case names, which GoogleTest wants unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Telnet, TelnetParserCases,
    ::testing::Values(
        ParseCase{"PlainData", {1, 2, 0x7E}, "data: 1 2 126"},
        ParseCase{"DoubledIacIsOneDataByte", {1, kIAC, kIAC, 2}, "data: 1 255 2"},
        ParseCase{"Negotiation", {kIAC, kDO, 44, 9}, "data: 9 | neg 253 44"},
        ParseCase{"SubnegotiationWithDoubledIac", {kIAC, kSB, 44, 101, kIAC, kIAC, 0, kIAC, kSE, 7},
                  "data: 7 | sb 44: 101 255 0"},
        ParseCase{"OtherCommandsAndStraySe", {kIAC, 241, kIAC, kSE, 5}, "data: 5 | cmd 241 | cmd 240"},
        // A peer that loses its framing inside a subnegotiation: the subnegotiation
        // ends cut, and what follows is read as a command again.
        ParseCase{"CommandInsideSubnegotiation", {kIAC, kSB, 44, 7, 0x20, kIAC, kWILL, 3, 8},
                  "data: 8 | sb 44 cut: 7 32 | neg 251 3"},
        ParseCase{"UnfinishedSequenceHoldsNoData", {4, kIAC, kSB}, "data: 4"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(TelnetParser, HoldsNoMoreThanItsLimitOfAnEndlessSubnegotiation)
{
    TelnetParser parser;
    Bytes data;
    std::vector<TelnetEvent> events;
    Bytes start{kIAC, kSB, 44};
    parser.Feed(start.data(), start.size(), data, events);
    // No IAC occurs in the flood, so nothing in it can end the subnegotiation.
    Bytes flood(100000, 0x41);
    parser.Feed(flood.data(), flood.size(), data, events);
    // Past the limit the parser must still watch for IAC SE: the flood may not spill into the
    // data, and the 9 behind the end is plain data again.
    Bytes end{kIAC, kSE, 9};
    parser.Feed(end.data(), end.size(), data, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].truncated);
    EXPECT_EQ(events[0].payload.size(), TelnetParser::kMaxPayload);
    EXPECT_EQ(data, Bytes{9});
}

TEST(TelnetEncoding, DoublesIacInDataAndSubnegotiations)
{
    Bytes out;
    const Bytes data{1, kIAC, 2};
    AppendTelnetData(out, data.data(), data.size());
    AppendTelnetSubnegotiation(out, 44, {5, kIAC});
    // Of the three IACs in a row near the end, the first two are the doubled payload byte and the
    // third opens the closing IAC SE.
    EXPECT_EQ(out, (Bytes{1, kIAC, kIAC, 2, kIAC, kSB, 44, 5, kIAC, kIAC, kIAC, kSE}));
}

// Runs the bytes of two ends against each other until both fall silent; the number of rounds it took.
template <class A, class B>
int Exchange(A& a, Bytes toB, B& b, Bytes& dataAtA, Bytes& dataAtB, int limit = 50)
{
    // B reads first, since toA starts empty. Data gathers in dataAtA and dataAtB over all rounds.
    Bytes toA;
    int rounds = 0;
    while ((!toA.empty() || !toB.empty()) && rounds < limit) {
        // Answers are collected apart and handed over after both ends have read, so a reply
        // travels in the next round. Two ends that keep answering each other run up to the limit,
        // which the caller sees as the returned count.
        Bytes nextA, nextB;
        if (!toB.empty())
            b(toB, dataAtB, nextA);
        if (!toA.empty())
            a(toA, dataAtA, nextB);
        toA = std::move(nextA);
        toB = std::move(nextB);
        ++rounds;
    }
    return rounds;
}

TEST(TelnetOptions, TwoEndsAgreeOrRefuseWithoutEndlessAnswers)
{
    // Option 24 stands in left's first set and in neither of right's, so left may ask for it and
    // right has to turn it down.
    TelnetOptions left({kOptionBinary, 24}, {kOptionBinary});
    TelnetOptions right({kOptionBinary}, {kOptionBinary});
    Bytes start;
    left.RequestLocal(kOptionBinary, start);
    left.RequestRemote(kOptionBinary, start);
    left.RequestLocal(24, start);  // right refuses this one
    Bytes rightStart;
    right.RequestLocal(kOptionBinary, rightStart);  // both ask for it at once: still no loop
    // Each call parses with a new parser, which works because a round passes on whole commands;
    // one split between two calls would be lost.
    auto feed = [](TelnetOptions& o) {
        return [&o](const Bytes& in, Bytes&, Bytes& out) {
            TelnetParser p;
            Bytes d;
            std::vector<TelnetEvent> ev;
            p.Feed(in.data(), in.size(), d, ev);
            for (const TelnetEvent& e : ev)
                o.Receive(e.verb, e.option, out);
        };
    };
    auto l = feed(left), r = feed(right);
    Bytes da, db;
    // Left reads right's request before its own have been delivered, so the requests cross. Its
    // answers go into the same buffer as those requests and reach right in the first round.
    l(rightStart, da, start);
    // Well below the limit of 50, so the exchange ended because both sides fell silent.
    EXPECT_LT(Exchange(l, start, r, da, db), 10);
    EXPECT_TRUE(left.LocalOn(kOptionBinary));
    EXPECT_TRUE(left.RemoteOn(kOptionBinary));
    EXPECT_TRUE(right.LocalOn(kOptionBinary));
    EXPECT_FALSE(left.LocalOn(24));
    EXPECT_TRUE(left.LocalRefused(24));
}

// The far port's control lines, with the module's cable: DSR follows RTS.
class LoopedLine : public Rfc2217Line {
public:
    // DTR is kept as a history because a pulse shows in the order of its changes; for RTS the
    // latest state is enough to drive DSR.
    void SetDTR(bool on) override { dtr.push_back(on); }
    void SetRTS(bool on) override { rts = on; }
    bool DSR() override { return rts; }
    std::vector<bool> dtr;
    bool rts = false;
};

// The server is built on a reference to line, so line is declared before it and outlives it.
struct Pair {
    LoopedLine line;
    Rfc2217Client client;
    Rfc2217ServerSession server{line, "test"};
    Bytes atClient, atServer;

    void Run(Bytes clientOut)
    {
        auto c = [this](const Bytes& in, Bytes& data, Bytes& out) { client.Receive(in.data(), in.size(), data, out); };
        auto s = [this](const Bytes& in, Bytes& data, Bytes& out) { server.Receive(in.data(), in.size(), data, out); };
        Exchange(c, std::move(clientOut), s, atClient, atServer);
    }
    void Open()
    {
        // Both openings are made before either end reads, and the client's answers to the server
        // join its own opening in c. Run then delivers them together.
        Bytes c, s;
        client.Start(c);
        server.Start(s);
        Bytes dummy;
        // The server's opening goes to the client first, as on a real connection.
        client.Receive(s.data(), s.size(), atClient, c);
        Run(c);
    }
};

TEST(Rfc2217Session, ClientAndServerAgreeOnTheModulesLineAndCarryDataWithIacBothWays)
{
    Pair p;
    p.Open();
    ASSERT_TRUE(p.client.Ready());
    EXPECT_FALSE(p.client.Dsr());
    EXPECT_TRUE(p.atServer.empty());
    EXPECT_TRUE(p.atClient.empty());

    // RTS up: the loop raises DSR at the far end, and the server reports it.
    Bytes out;
    // The control changes and the data share one buffer, so the server meets them in the order of
    // these calls.
    p.client.SetRTS(true, out);
    p.client.SetDTR(true, out);
    p.client.SetDTR(false, out);
    const Bytes data{0x0B, kIAC, 0x7E};
    p.client.SendData(data.data(), data.size(), out);
    p.Run(out);
    EXPECT_TRUE(p.client.Dsr());
    // The test sends just true and false; the leading false was recorded during the opening.
    EXPECT_EQ(p.line.dtr, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(p.atServer, data);

    Bytes back;
    p.server.SendData(data.data(), data.size(), back);
    Bytes answer;
    p.client.Receive(back.data(), back.size(), p.atClient, answer);
    EXPECT_EQ(p.atClient, data);

    Bytes off;
    p.client.SetRTS(false, off);
    p.Run(off);
    EXPECT_FALSE(p.client.Dsr());
}

TEST(Rfc2217Client, SaysWhenTheServerRefusesTheOptionOrRunsAnotherLine)
{
    {
        Rfc2217Client client;
        Bytes out, data;
        client.Start(out);
        // DONT turns down the option itself, which the client must report as Refused and not
        // merely as not ready yet.
        const Bytes refusal{kIAC, kDONT, kOptionComPort};
        client.Receive(refusal.data(), refusal.size(), data, out);
        EXPECT_TRUE(client.Refused());
        EXPECT_FALSE(client.Ready());
    }
    {
        Rfc2217Client client;
        Bytes out, data;
        client.Start(out);
        // The option is accepted first, then a rate is reported in four bytes, high byte first:
        // 0x2580 is 9472 + 128 = 9600. Acceptance alone therefore must not make the client ready.
        Bytes reply{kIAC, kDO, kOptionComPort, kIAC, kSB, kOptionComPort, 101, 0, 0, 0x25, 0x80, kIAC, kSE};
        client.Receive(reply.data(), reply.size(), data, out);
        EXPECT_FALSE(client.Ready());
        EXPECT_EQ(client.Mismatch(), "9600 baud instead of 28800");
        EXPECT_TRUE(data.empty());
    }
}

TEST(Rfc2217Client, AsksForTheModemStateRightBehindAnRtsChange)
{
    Rfc2217Client client;
    Bytes out;
    // Start was not called, so the expected bytes are the whole output of SetRTS: the change, then
    // the query as a second subnegotiation.
    client.SetRTS(true, out);
    EXPECT_EQ(out, (Bytes{kIAC, kSB, kOptionComPort, 5, 11, kIAC, kSE, kIAC, kSB, kOptionComPort, 11, 0x22, kIAC, kSE}));
}

struct LocationCase {
    const char* name;
    const char* location;
    const char* host;  // null: refused
    int port;
};
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class RemoteLocationCases : public ::testing::TestWithParam<LocationCase> {};

TEST_P(RemoteLocationCases, ParseOrRefuse)
{
    const LocationCase& c = GetParam();
    RemotePortLocation where;
    std::string error;
    const bool ok = RemotePortLocation::Parse(c.location, where, error);
    // This has to be an ASSERT: if a location meant to be refused were parsed, going on would
    // compare the host with a null pointer.
    ASSERT_EQ(ok, c.host != nullptr) << error;
    if (ok) {
        EXPECT_EQ(where.host, c.host);
        EXPECT_EQ(where.port, c.port);
    } else {
        // The error must quote the location exactly as it was given.
        EXPECT_NE(error.find(c.location), std::string::npos) << error;
    }
}

// The accepted cases show that a trailing slash is allowed and that the brackets are not part of
// the host. Among the refused, 65536 is one above the highest port, and a missing port gets no
// default.
INSTANTIATE_TEST_SUITE_P(
    Locations, RemoteLocationCases,
    ::testing::Values(LocationCase{"NameAndPort", "rfc2217://bench.lab:4001", "bench.lab", 4001},
                      LocationCase{"Ipv4", "rfc2217://127.0.0.1:7/", "127.0.0.1", 7},
                      LocationCase{"Ipv6InBrackets", "rfc2217://[::1]:4000", "::1", 4000},
                      LocationCase{"NoPort", "rfc2217://bench", nullptr, 0},
                      LocationCase{"PortOutOfRange", "rfc2217://bench:65536", nullptr, 0},
                      LocationCase{"Ipv6WithoutBrackets", "rfc2217://::1:4000", nullptr, 0},
                      LocationCase{"ShellCharacters", "rfc2217://a;rm:4000", nullptr, 0},
                      LocationCase{"NoHost", "rfc2217://:4000", nullptr, 0},
                      LocationCase{"OtherScheme", "telnet://bench:23", nullptr, 0}),
    [](const ::testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

} // namespace
