// Remote meters end to end: `stagehand measure FILE --publish mqtt://...` processes against a real
// broker and a dashboard's model in this process. Two publishers' seconds all arrive in order and
// equal each one's own CSV log; a killed publisher goes offline through its last will; a refused
// login, an untrusted certificate and a broker that never answers are a clear error and exit
// status 4 while the measurement and its log go on; a URL that could change the topic is refused.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/remote/broker_settings.h"
#include "app/remote/remote_board.h"
#include "backends/mqtt/mosquitto_link.h"
#include "temp_folder.h"
#include "test_broker.h"

namespace stagehand::remote {
namespace {

namespace fs = std::filesystem;
using stagehand::testing::TempFolder;
using stagehand::testing::TestBroker;
using stagehand::testing::waitFor;

// A mono float WAV of a tone whose level steps every second, so each second differs.
fs::path writeSignal(const fs::path& file, double frequency, double baseDb, int seconds) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    std::vector<float> samples(48000 * std::size_t(seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double db = baseDb + double((i / 48000) % 5) * 2;
        samples[i] = float(std::pow(10, db / 20) * std::sqrt(2.0) *
                           std::sin(2 * M_PI * frequency * double(i) / 48000));
    }
    sf_writef_float(f, samples.data(), sf_count_t(samples.size()));
    sf_close(f);
    return file;
}

// A run of the binary with its standard error in a file; XDG_CONFIG_HOME and XDG_DATA_HOME are the
// test's.
struct Publisher {
    pid_t pid = -1;
    fs::path errFile;
    int status = -1;

    Publisher(const std::vector<std::string>& arguments, const fs::path& config,
              const fs::path& err, const fs::path& input = "/dev/null")
        : errFile(err) {
        std::vector<std::string> argv{STAGEHAND_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const std::string xdg = "XDG_CONFIG_HOME=" + config.string();
        const std::string data = "XDG_DATA_HOME=" + (config / "data").string();
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("XDG_CONFIG_HOME=") &&
                !std::string_view(*e).starts_with("XDG_DATA_HOME="))
                env.push_back(*e);
        env.push_back(const_cast<char*>(xdg.c_str()));
        env.push_back(const_cast<char*>(data.c_str()));
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (err.string() + ".out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
    }
    bool finished() {
        if (pid <= 0) return true;
        int s = 0;
        if (::waitpid(pid, &s, WNOHANG) != pid) return false;
        status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        pid = -1;
        return true;
    }
    std::string out() const {
        std::ifstream in(errFile.string() + ".out");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string err() const {
        std::ifstream in(errFile);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    ~Publisher() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

struct Dashboard {
    mqtt::MosquittoLink link;
    RemoteBoard board{"fest"};
    explicit Dashboard(int port) {
        platform::MessageLinkSettings s;
        s.port = port;
        link.onMessage = [this](const platform::LinkMessage& m) { board.receive(m, 0); };
        link.subscribe(board.pattern(), 1);
        link.start(s);
        waitFor([&] { return link.state() == platform::LinkState::Connected; }, 5,
                [&] { link.poll(); });
    }
};

// The columns LAeq_1s, LAFmax and LCpeak of a per-second log, one row per second.
std::vector<std::array<double, 3>> csvLevels(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    std::stringstream header(line);
    for (std::string n; std::getline(header, n, ',');) names.push_back(n);
    const auto column = [&](const char* n) {
        return std::size_t(std::find(names.begin(), names.end(), n) - names.begin());
    };
    const std::size_t want[3] = {column("LAeq_1s"), column("LAFmax"), column("LCpeak")};
    std::vector<std::array<double, 3>> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
        std::array<double, 3> r{};
        for (int k = 0; k < 3; ++k)
            r[std::size_t(k)] = want[k] < fields.size() && !fields[want[k]].empty()
                                    ? std::stod(fields[want[k]])
                                    : kUnderRange;
        rows.push_back(r);
    }
    return rows;
}

TEST(RemoteE2e, TwoPublishersArriveInOrderEqualToTheirOwnLogs) {
    TempFolder folder("remote-e2e");
    TestBroker broker(folder.path());
    ASSERT_TRUE(broker.start());
    Dashboard dash(broker.port());
    const std::string url = "mqtt://127.0.0.1:" + std::to_string(broker.port()) + "/fest/";
    const fs::path a = writeSignal(folder.path() / "a.wav", 1000, -20, 12);
    const fs::path b = writeSignal(folder.path() / "b.wav", 250, -30, 12);
    Publisher desk({"measure", a.string(), "--calibration", "110", "--csv",
                    (folder.path() / "desk.csv").string(), "--publish", url + "desk"},
                   folder.path(), folder.path() / "desk.err");
    Publisher stage({"measure", b.string(), "--calibration", "110", "--csv",
                     (folder.path() / "stage.csv").string(), "--publish", url + "stage"},
                    folder.path(), folder.path() / "stage.err");
    ASSERT_TRUE(waitFor([&] { return desk.finished() && stage.finished(); }, 60,
                        [&] { dash.link.poll(); }));
    EXPECT_EQ(desk.status, 0) << desk.err();
    EXPECT_EQ(stage.status, 0) << stage.err();
    EXPECT_NE(desk.err().find("all acknowledged"), std::string::npos) << desk.err();
    ASSERT_TRUE(waitFor(
        [&] {
            const RemotePoint* d = dash.board.point("desk");
            const RemotePoint* s = dash.board.point("stage");
            return d && s && d->received == 12 && s->received == 12;
        },
        5, [&] { dash.link.poll(); }));
    for (const char* name : {"desk", "stage"}) {
        const auto rows = csvLevels(folder.path() / (std::string(name) + ".csv"));
        const RemotePoint* p = dash.board.point(name);
        ASSERT_EQ(rows.size(), 12u);
        EXPECT_EQ(p->received, rows.size()) << name;
        EXPECT_EQ(p->late, 0u);
        std::int64_t expected = 1;
        for (const auto& [seq, m] : p->seconds) {
            ASSERT_EQ(seq, expected++);
            const auto& row = rows[std::size_t(seq - 1)];
            EXPECT_EQ(m.laeq, row[0]) << name << " second " << seq;
            EXPECT_EQ(m.lafmax, row[1]) << name << " second " << seq;
            EXPECT_EQ(m.lcpeak, row[2]) << name << " second " << seq;
            EXPECT_TRUE(m.calibrated);
        }
    }
}

TEST(RemoteE2e, AKilledPublisherGoesOfflineThroughItsLastWill) {
    TempFolder folder("remote-e2e");
    TestBroker broker(folder.path());
    ASSERT_TRUE(broker.start());
    Dashboard dash(broker.port());
    // The publisher connects, then waits on a FIFO that never ends.
    const fs::path fifo = folder.path() / "endless";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int keepOpen = ::open(fifo.c_str(), O_RDWR);
    Publisher run({"measure", fifo.string(), "--publish",
                   "mqtt://127.0.0.1:" + std::to_string(broker.port()) + "/fest/desk"},
                  folder.path(), folder.path() / "desk.err");
    ASSERT_TRUE(
        waitFor([&] { return dash.board.point("desk") && dash.board.point("desk")->online; }, 10,
                [&] { dash.link.poll(); }));
    ::kill(run.pid, SIGKILL);
    EXPECT_TRUE(
        waitFor([&] { return !dash.board.point("desk")->online; }, 5, [&] { dash.link.poll(); }));
    ::close(keepOpen);
}

struct FaultCase {
    const char* name;
    const char* words;  // in standard error
};

class RemoteE2eFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(RemoteE2eFault, IsAClearErrorAndTheMeasurementGoesOn) {
    const std::string name = GetParam().name;
    TempFolder folder("remote-e2e");
    TestBroker broker(folder.path(), true);
    stagehand::testing::SilentListener silent;
    int port = broker.port();
    if (name == "silent")
        port = silent.port();
    else
        ASSERT_TRUE(broker.start());
    {
        SettingsStore store(folder.path() / "stagehand" / "settings.json");
        BrokerSettings settings(store);
        BrokerAddress address;
        address.userName = broker.tls().user;
        address.caFile =
            (name == "wrong CA" ? broker.tls().otherCaFile : broker.tls().caFile).string();
        settings.setAddress(address);
        settings.setPassword(name == "wrong password" ? "not it" : broker.tls().password);
    }
    const fs::path wav = writeSignal(folder.path() / "a.wav", 1000, -20, 3);
    const std::string scheme = name == "silent" ? "mqtt://" : "mqtts://";
    Publisher run({"measure", wav.string(), "--csv", (folder.path() / "a.csv").string(),
                   "--publish", scheme + "127.0.0.1:" + std::to_string(port) + "/fest/desk"},
                  folder.path(), folder.path() / "a.err");
    ASSERT_TRUE(waitFor([&] { return run.finished(); }, 30));
    const std::string err = run.err();
    EXPECT_EQ(run.status, 4) << err;
    EXPECT_NE(err.find(GetParam().words), std::string::npos) << err;
    EXPECT_NE(err.find("3 of 3 second(s) were not acknowledged"), std::string::npos) << err;
    EXPECT_EQ(err.find(broker.tls().password), std::string::npos) << "the password is never shown";
    EXPECT_EQ(csvLevels(folder.path() / "a.csv").size(), 3u) << "the meter kept measuring";
}

INSTANTIATE_TEST_SUITE_P(Faults, RemoteE2eFault,
                         ::testing::Values(FaultCase{"wrong password", "refused the connection"},
                                           FaultCase{"wrong CA", "cannot be trusted"},
                                           FaultCase{"silent", "no answer"}),
                         [](const auto& test) {
                             std::string n = test.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

TEST(RemoteE2e, TlsWithTheLoginStoredByTheBrokerCommandPublishesEverySecond) {
    TempFolder folder("remote-e2e");
    TestBroker broker(folder.path(), true);
    ASSERT_TRUE(broker.start());
    {
        // The password goes in on standard input, never on the command line, and never out.
        std::ofstream(folder.path() / "password.txt") << broker.tls().password << "\n";
        Publisher login(
            {"broker", "--port", std::to_string(broker.port()), "--user", broker.tls().user, "--ca",
             broker.tls().caFile.string(), "--password-stdin"},
            folder.path(), folder.path() / "login.err", folder.path() / "password.txt");
        ASSERT_TRUE(waitFor([&] { return login.finished(); }, 10));
        EXPECT_EQ(login.status, 0) << login.err();
        EXPECT_NE(login.out().find("password set"), std::string::npos) << login.out();
        EXPECT_NE(login.out().find("TLS off (by the port)"), std::string::npos) << login.out();
        EXPECT_EQ(login.out().find(broker.tls().password), std::string::npos);
        EXPECT_EQ(login.err().find(broker.tls().password), std::string::npos);
        struct stat st {};
        ASSERT_EQ(::stat((folder.path() / "stagehand" / "broker-password").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        Publisher bad({"broker", "--port", "0"}, folder.path(), folder.path() / "bad.err");
        ASSERT_TRUE(waitFor([&] { return bad.finished(); }, 10));
        EXPECT_EQ(bad.status, 2);
    }
    const fs::path wav = writeSignal(folder.path() / "a.wav", 1000, -20, 3);
    Publisher run({"measure", wav.string(), "--publish",
                   "mqtts://127.0.0.1:" + std::to_string(broker.port()) + "/fest/desk"},
                  folder.path(), folder.path() / "a.err");
    ASSERT_TRUE(waitFor([&] { return run.finished(); }, 30));
    EXPECT_EQ(run.status, 0) << run.err();
    EXPECT_NE(run.err().find("published 3 second(s)"), std::string::npos) << run.err();
}

TEST(RemoteE2e, TheMeterScreensShareLiveSwitchPublishesEachSecond) {
    TempFolder folder("remote-e2e");
    TestBroker broker(folder.path());
    ASSERT_TRUE(broker.start());
    Dashboard dash(broker.port());
    {
        SettingsStore store(folder.path() / "stagehand" / "settings.json");
        BrokerSettings settings(store);
        BrokerAddress address;
        address.port = broker.port();
        settings.setAddress(address);
        store.setString("remote.event", "fest");
        store.setString("remote.point", "desk");
    }
    const fs::path script = folder.path() / "share.txt";
    std::ofstream(script) << "wait 1s\ntap \"Sound Level Meter\"\nwait 1s\ntap \"Share live\"\n"
                          << "wait 4s\nexpect-text \"Sharing\"\ntap \"Sharing\"\nwait 10\n";
    Publisher app({"--headless", "--mic", "sine:1000:0.5", "--script", script.string()},
                  folder.path(), folder.path() / "app.err");
    ASSERT_TRUE(waitFor([&] { return app.finished(); }, 60, [&] { dash.link.poll(); }));
    EXPECT_EQ(app.status, 0) << app.err();
    ASSERT_TRUE(
        waitFor([&] { return dash.board.point("desk") && !dash.board.point("desk")->online; }, 5,
                [&] { dash.link.poll(); }))
        << "switched off: the point says it is offline";
    const RemotePoint* desk = dash.board.point("desk");
    // About four seconds measured while sharing, each a full-scale-relative level of the tone.
    EXPECT_GE(desk->received, 2u);
    EXPECT_EQ(desk->missing(), 0u);
    ASSERT_TRUE(desk->latest());
    EXPECT_TRUE(std::isfinite(desk->latest()->laeq));
    EXPECT_FALSE(desk->latest()->calibrated);
    ASSERT_TRUE(desk->info);
    EXPECT_EQ(desk->info->limitDb, 99.0);  // the meter's limit in use
}

TEST(RemoteE2e, AUrlThatCouldChangeTheTopicIsRefused) {
    TempFolder folder("remote-e2e");
    const fs::path wav = writeSignal(folder.path() / "a.wav", 1000, -20, 1);
    for (const char* url : {"mqtt://127.0.0.1:1883/fest/desk/extra", "mqtt://127.0.0.1:1883/fest/+",
                            "mqtt://127.0.0.1:1883/fest/#", "mqtt://127.0.0.1:1883/fe st/desk",
                            "mqtt://127.0.0.1:1883/fest/", "mqtt://user:pw@127.0.0.1/fest/desk",
                            "mqtt://127.0.0.1:99999/fest/desk", "mqtt://127.0.0.1:/fest/desk",
                            "http://127.0.0.1/fest/desk", "mqtt://127.0.0.1:1883/fest/desk?x=1",
                            "mqtt://-oops/fest/desk"}) {
        Publisher run({"measure", wav.string(), "--publish", url}, folder.path(),
                      folder.path() / "a.err");
        ASSERT_TRUE(waitFor([&] { return run.finished(); }, 10));
        EXPECT_EQ(run.status, 2) << url;
        EXPECT_NE(run.err().find("--publish"), std::string::npos) << run.err();
    }
}

}  // namespace
}  // namespace stagehand::remote
