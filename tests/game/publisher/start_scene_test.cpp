// The publisher's start: one persistent publisher object per run, and the start image kept on disk.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Png.h"
#include "engine/render/UiDrawList.h"
#include "game/publisher/ConfigDyncmicClient.h"
#include "game/publisher/RunForever.h"
#include "game/publisher/SceneGameLogin.h"
#include "tests/game/publisher/PublisherFixture.h"
#include "tests/support/LoopbackHttpsServer.h"

namespace publishertest {
namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackHttpsServer;

// Builds a real PNG of 4 x 3 pixels with 4 bytes each, 48 bytes of 200, and returns the encoded
// file. It goes through the disk because the writer takes a path; a failed read gives an empty
// string.
std::string PngBytes(const std::filesystem::path& folder) {
  engine::Image2D picture;
  picture.width = 4;
  picture.height = 3;
  picture.rgba.assign(4 * 3 * 4, 200);
  const std::filesystem::path file = folder / "picture.png";
  EXPECT_TRUE(engine::WritePng(file, picture));
  return engine::Files::ReadAllText(file).value_or("");
}

// Runs the start screen against a local HTTPS server that hands out both the configuration
// document and the pictures it can point to.
class StartScene : public PublisherTest {
 protected:
  StartScene()
      : png(PngBytes(services.writable())),
        server([this](const std::string& path) -> LoopbackHttpsServer::Response {
          // The document is built at each request from the current imageUrl, so a test sets the
          // address before it creates the start screen.
          if (path == RunForever::kServerPath)
            return {200, R"({"version":"2.0","newGameImageURL":")" + imageUrl + R"("})"};
          if (path == "/art/start.png") return {200, png};
          // The picture itself is good and only padded by 4096 bytes, so a refusal comes from the
          // size limit and not from the decoder.
          if (path == "/art/big.png") return {200, png + std::string(4096, '\0')};
          if (path == "/art/text.png") return {200, "not a picture at all"};
          if (path == "/art/moved.png") return {302, ""};
          return {404, ""};
        }) {
    services.prefs().SetString("Privacy", "Agreement");
    platform.configServer = server.origin();
    // The fetches must accept the test server's own certificate authority, or the TLS handshake
    // would fail before any path is asked for.
    platform.fetchOptions.caFile = server.authorityFile();
    // Shorter than the 5 seconds Settle waits, so a stuck fetch times out while the test is still
    // watching.
    platform.fetchOptions.timeout = 2s;
  }

  // The object is inactive while the component is added, so the size limit is in place before
  // activation lets the start screen run.
  SceneGameLogin& StartScreen(std::size_t maxImageBytes = 4 * 1024 * 1024) {
    engine::Object& object = runtime.CreateObject("SceneGameLogin");
    object.SetActive(false);
    auto& start = object.AddComponent<SceneGameLogin>();
    start.maxImageBytes = maxImageBytes;
    object.SetActive(true);
    return start;
  }
  // Frames until the test holds or a few seconds pass (the fetches run on their own threads).
  bool Settle(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    // The short sleep hands time to the fetch threads, which frames alone would not do.
    while (!done() && std::chrono::steady_clock::now() < end) {
      Frame();
      std::this_thread::sleep_for(2ms);
    }
    // Asks once more, so a condition that came true in the last frame before the deadline still
    // counts.
    return done();
  }
  int RequestsOf(const std::string& path) const {
    int n = 0;
    for (const std::string& p : server.requests())
      n += p == path ? 1 : 0;
    return n;
  }

  // The server's handler reads png and imageUrl, so both are declared before it: they are built
  // first and destroyed last.
  std::string png;
  std::string imageUrl;
  LoopbackHttpsServer server;
};

TEST_F(StartScene, TheSecondStartInARunReadsTheKeptImageAndMakesNoRequest) {
  imageUrl = server.origin() + "/art/start.png";
  SceneGameLogin* first = &StartScreen();
  ASSERT_TRUE(Settle([&] { return first->startImage().has_value(); }));
  EXPECT_EQ(first->startImage()->width, 4);
  EXPECT_EQ(first->imageRequests(), 1);
  EXPECT_EQ(RequestsOf("/art/start.png"), 1);
  const std::string cache = SceneGameLogin::CachePath(imageUrl);
  EXPECT_EQ(std::filesystem::path(cache).parent_path(), services.writable()) << "kept inside the data folder";
  EXPECT_EQ(engine::Files::ReadAllText(cache).value_or(""), png);
  // Both configuration requests must be in before the first screen goes; otherwise a late probe
  // could look like one made by the second start.
  ASSERT_TRUE(Settle([&] { return RequestsOf(RunForever::kServerPath) == 2; })) << "document and probe";

  runtime.DestroyImmediate(first->object());
  SceneGameLogin& second = StartScreen();
  // A few frames without Settle are enough, because the second screen takes its picture from disk
  // and waits for no server.
  Frames(3);
  ASSERT_TRUE(second.startImage().has_value());
  EXPECT_EQ(second.imageRequests(), 0);
  // Gives a stray request on another thread time to reach the server before the counts are
  // compared.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(RequestsOf("/art/start.png"), 1);
  EXPECT_EQ(RequestsOf(RunForever::kServerPath), 2) << "no second configuration read, no second probe";
  // The publisher object survives the destruction of the first screen and is reused, not doubled.
  EXPECT_EQ(ObjectsNamed("RunForever"), 1);
  EXPECT_EQ(SceneGameLogin::ins(), &second);
}

TEST_F(StartScene, ADamagedKeptImageIsFetchedAgain) {
  imageUrl = server.origin() + "/art/start.png";
  // The text opens with the first four bytes of a PNG signature but does not decode, so neither
  // the file's existence nor its opening bytes are enough for the cache to be used.
  ASSERT_TRUE(engine::Files::WriteAllText(SceneGameLogin::CachePath(imageUrl), "\x89PNG broken"));
  SceneGameLogin& start = StartScreen();
  ASSERT_TRUE(Settle([&] { return start.startImage().has_value(); }));
  EXPECT_EQ(start.imageRequests(), 1);
  EXPECT_EQ(engine::Files::ReadAllText(SceneGameLogin::CachePath(imageUrl)).value_or(""), png);
}

struct BadImage {
  // Becomes the suffix of the test name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* address;  // after the origin; "http:" cases name their own origin
  bool plainHttp;
  std::size_t maxBytes;
};

class StartSceneBadImages : public StartScene, public testing::WithParamInterface<BadImage> {};

TEST_P(StartSceneBadImages, NothingIsKeptAndNothingIsShown) {
  const BadImage& c = GetParam();
  // The plain case keeps host, port and a path that works over HTTPS, so only the scheme differs
  // from a good address.
  imageUrl =
      (c.plainHttp ? "http://127.0.0.1:" + std::to_string(server.port()) : server.origin()) + c.address;
  SceneGameLogin& start = StartScreen(c.maxBytes);
  ASSERT_TRUE(Settle([&] { return RunForever::ins() && !RunForever::ins()->source().empty(); }));
  // The result is ignored on purpose of the loop below: without such a log line this merely waits
  // out its time, and the checks after it decide.
  Settle([&] { return log.Contains("Start image: "); });
  Frames(5);
  EXPECT_FALSE(start.startImage().has_value());
  EXPECT_FALSE(std::filesystem::exists(SceneGameLogin::CachePath(imageUrl)));
  // A picture that cannot be used is an expected condition, so it may be logged but not as an
  // error.
  for (const engine::LogRecord& record : log.records())
    EXPECT_NE(record.type, engine::LogType::Error) << record.message;
}

// 4 << 20 is 4194304, the same limit StartScreen has by default. Only the Huge case lowers it, to
// 1024, which the 4096 padding bytes alone exceed.
INSTANTIATE_TEST_SUITE_P(Addresses, StartSceneBadImages,
                         testing::Values(BadImage{"PlainHttp", "/art/start.png", true, 4 << 20},
                                         BadImage{"Redirect", "/art/moved.png", false, 4 << 20},
                                         BadImage{"Huge", "/art/big.png", false, 1024},
                                         BadImage{"NotAnImage", "/art/text.png", false, 4 << 20},
                                         BadImage{"NoFileName", "/art/", false, 4 << 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartScene, WithoutAnImageAddressNothingIsAskedFor) {
  SceneGameLogin& start = StartScreen();
  // The imageUrl is left empty, so the document arrives with an empty address; waiting for the
  // source makes sure the zero below is not just read too early.
  ASSERT_TRUE(Settle([&] { return RunForever::ins() && !RunForever::ins()->source().empty(); }));
  Frames(5);
  EXPECT_EQ(start.imageRequests(), 0);
  EXPECT_FALSE(start.startImage().has_value());
}

TEST_F(StartScene, TheNewGameLinkOpensOnlyWhenOneIsConfigured) {
  SceneGameLogin& start = StartScreen();
  // The configuration has to be settled before the test edits the record, or its arrival could
  // replace the edit.
  ASSERT_TRUE(Settle([&] { return RunForever::ins() && !RunForever::ins()->source().empty(); }));
  std::vector<std::string> opened;
  // Stands in for the real opener, so the click records the link instead of leaving the program.
  start.openLink = [&opened](const std::string& link) { opened.push_back(link); };
  // Works on a copy: a change counts only once set_ins stores it, which is why it is called after
  // each edit.
  ConfigDyncmicClient record = ConfigDyncmicClient::ins();
  record.newGameClickURL.clear();
  ConfigDyncmicClient::set_ins(record);
  start.OnClickNewGame();
  EXPECT_TRUE(opened.empty());
  record.newGameClickURL = "https://brimwold.game/new";
  ConfigDyncmicClient::set_ins(record);
  start.OnClickNewGame();
  EXPECT_EQ(opened, std::vector<std::string>{"https://brimwold.game/new"});
}

}  // namespace
}  // namespace publishertest
