// The host activity calls through the JNI host into a real Java VM. The test
// host class (java/org/pebblewick/game/AppActivity.java) writes down each
// static method the game calls.
#include <gtest/gtest.h>
#include <jni.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AdCall_Jni.h"
#include "engine/director.h"
#include "engine/log.h"
#include "platform/android/JniHost.h"

namespace {

// One VM for the whole process: a VM cannot be started twice.
JavaVM* vm() {
    // The static is set by the first call and kept, even when the start failed and it is null:
    // later calls do not try again. The thread that makes this first call is the one the VM is
    // attached to.
    static JavaVM* jvm = [] {
        std::string cp = std::string("-Djava.class.path=") + HOST_CLASS_PATH;
        // The options hold bare pointers into cp and a literal, so cp has to live until
        // JNI_CreateJavaVM has returned.
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>(cp.c_str());
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the VM does not know makes the start fail instead of being skipped, so the
        // tests cannot run without the JNI checks unnoticed.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* v = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&v, reinterpret_cast<void**>(&env), &args) != JNI_OK) return static_cast<JavaVM*>(nullptr);
        return v;
    }();
    return jvm;
}

// The JNI environment of the calling thread, or null when there is no VM or the thread is not
// attached. It does not attach the thread.
JNIEnv* env() {
    void* e = nullptr;
    if (!vm() || vm()->GetEnv(&e, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(e);
}

// What the host recorded since the last look, comma separated.
std::string takeCalls() {
    // Needs an attached thread, which SetUp has asserted. Failures come back as text in angle
    // brackets, so a comparison with the expected calls fails and shows why.
    JNIEnv* e = env();
    jclass cls = e->FindClass(game::kHostActivityClass);
    if (!cls) {
        // A failed FindClass leaves an exception pending, and few JNI calls are allowed until it
        // is cleared.
        e->ExceptionClear();
        return "<no host class>";
    }
    jmethodID take = e->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(e->CallStaticObjectMethod(cls, take));
    if (e->ExceptionCheck() || !s) {
        e->ExceptionClear();
        e->DeleteLocalRef(cls);
        return "<takeCalls failed>";
    }
    const char* chars = e->GetStringUTFChars(s, nullptr);
    // Copied before the release, after which chars is no longer valid.
    std::string out = chars;
    e->ReleaseStringUTFChars(s, chars);
    // The test thread never returns to Java, which is when local references are normally freed, so
    // they are dropped by hand.
    e->DeleteLocalRef(s);
    e->DeleteLocalRef(cls);
    return out;
}

struct Call {
    void (*fn)();
    const char* method;
};
// The two names often differ: ShowBanner reaches "bannerEnabled", for example, and
// showFullScreenAd reaches "showInterstitial".
const Call kCalls[] = {
    {&AdCall_Jni::ShowBanner, "bannerEnabled"},
    {&AdCall_Jni::HideBanner, "HideBanner"},
    {&AdCall_Jni::showFullScreenAd, "showInterstitial"},
    {&AdCall_Jni::MoreGame, "OpenMoreGame"},
    {&AdCall_Jni::RateGame, "openRateGame"},
    {&AdCall_Jni::BackButtonClicked, "BackButtonClicked"},
};

}  // namespace

class JniHostTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::JniHost> host;
    std::vector<std::string> logs;

    // The VM's JNI checks (-Xcheck:jni) print their warnings on standard
    // output: a leaked local reference or an exception left pending shows
    // up there. Each test catches that output and fails on any warning.
    std::string captureFile;
    int savedStdout = -1;

    // Redirects descriptor 1 itself rather than a C++ stream, because the VM writes to the
    // descriptor. The process id keeps test processes running side by side out of each other's
    // file.
    void captureVmOutput() {
        captureFile = ::testing::TempDir() + "jni_vm_output_" + std::to_string(getpid()) + ".txt";
        // Text still in the buffer belongs to the real output; without the flush it would end up
        // in the capture file.
        std::fflush(stdout);
        savedStdout = dup(1);
        std::FILE* f = std::fopen(captureFile.c_str(), "w");
        dup2(fileno(f), 1);
        // Descriptor 1 is now a duplicate of its own, so closing f does not end the capture.
        std::fclose(f);
    }
    std::string releaseVmOutput() {
        // Flushed while descriptor 1 still points at the file, so the last buffered text is
        // captured too.
        std::fflush(stdout);
        dup2(savedStdout, 1);
        close(savedStdout);
        std::ifstream in(captureFile);
        std::stringstream ss;
        ss << in.rdbuf();
        std::remove(captureFile.c_str());
        return ss.str();
    }

    void SetUp() override {
        // Comes before vm(), so that what the VM prints while starting is caught as well.
        captureVmOutput();
        ASSERT_NE(vm(), nullptr) << "the Java VM did not start";
        ASSERT_NE(env(), nullptr);
        host = std::make_unique<platform::JniHost>(vm());
        eng::Director::get().setHost(host.get());
        // The sink holds this fixture's pointer, so TearDown must take it out before the fixture
        // is gone; the same goes for the host given to the director.
        eng::setLogSink([this](eng::LogLevel, const std::string& tag, const std::string& text) {
            logs.push_back(tag + ": " + text);
        });
        // The VM and its host class outlive a single test, so calls left over from an earlier one
        // are thrown away here.
        takeCalls();
    }
    void TearDown() override {
        eng::Director::get().setHost(nullptr);
        eng::setLogSink(nullptr);
        // TearDown also runs when SetUp failed, and then there may be no environment to ask.
        if (env()) {
            EXPECT_FALSE(env()->ExceptionCheck());
        }
        std::string out = releaseVmOutput();
        // The captured text goes to the real output before the check, so a failure can point to
        // it.
        std::fputs(out.c_str(), stdout);
        EXPECT_TRUE(out.find("WARNING") == std::string::npos) << "the VM's JNI checks complained (above)";
    }
};

TEST_F(JniHostTest, EachGameCallReachesItsHostMethod) {
    for (const Call& c : kCalls) {
        c.fn();
        EXPECT_EQ(takeCalls(), c.method);
        EXPECT_FALSE(env()->ExceptionCheck()) << c.method;
    }
    // And in a row, in order.
    for (const Call& c : kCalls) c.fn();
    EXPECT_EQ(takeCalls(), "bannerEnabled,HideBanner,showInterstitial,OpenMoreGame,openRateGame,BackButtonClicked");
}

TEST_F(JniHostTest, AMissingClassOrMethodDoesNothingAndTheNextCallStillWorks) {
    struct Case {
        const char* what;
        const char* cls;
        const char* method;
        const char* sig;
    };
    // A Java method is looked up by name and signature together. takeCalls exists but returns a
    // String, so asking for it as "()V" fails just like a missing name.
    const Case cases[] = {
        {"no such class", "org/pebblewick/game/NoSuchActivity", "HideBanner", "()V"},
        {"bad class name", "", "HideBanner", "()V"},
        {"no such method", game::kHostActivityClass, "showRewardedVideo", "()V"},
        {"wrong signature", game::kHostActivityClass, "HideBanner", "(I)V"},
        {"not a void method", game::kHostActivityClass, "takeCalls", "()V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        host->callStaticVoid(c.cls, c.method, c.sig);
        EXPECT_FALSE(env()->ExceptionCheck());
        EXPECT_EQ(logs.size(), 1u);
        EXPECT_EQ(takeCalls(), "");
        // An exception still pending, or a host left in a bad state, would spoil this ordinary
        // call.
        AdCall_Jni::RateGame();
        EXPECT_EQ(takeCalls(), "openRateGame");
    }
}

TEST_F(JniHostTest, AHostMethodThatThrowsLeavesNoPendingException) {
    host->callStaticVoid(game::kHostActivityClass, "brokenMethod", "()V");
    EXPECT_FALSE(env()->ExceptionCheck());
    // The name was written down, so the method really was reached and the exception came from
    // inside it, not from the lookup.
    EXPECT_EQ(takeCalls(), "brokenMethod");
    AdCall_Jni::MoreGame();
    EXPECT_EQ(takeCalls(), "OpenMoreGame");
}

TEST_F(JniHostTest, ClassesAreFoundThroughTheActivitysClassLoaderWhenGivenOne) {
    JNIEnv* e = env();
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    jmethodID system = e->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    // The system class loader searches the class path given to the VM, so it can find the test
    // host class.
    jobject loader = e->CallStaticObjectMethod(loaderClass, system);
    ASSERT_FALSE(e->ExceptionCheck());
    ASSERT_NE(loader, nullptr);
    host->setClassLoader(e, loader);
    // The caller's reference goes away at once. The calls below therefore work only if the host
    // keeps a reference of its own.
    e->DeleteLocalRef(loader);
    e->DeleteLocalRef(loaderClass);

    AdCall_Jni::showFullScreenAd();
    EXPECT_EQ(takeCalls(), "showInterstitial");
    host->callStaticVoid("org/pebblewick/game/NoSuchActivity", "HideBanner", "()V");
    EXPECT_FALSE(e->ExceptionCheck());
    EXPECT_EQ(takeCalls(), "");
    AdCall_Jni::BackButtonClicked();
    EXPECT_EQ(takeCalls(), "BackButtonClicked");
}

TEST_F(JniHostTest, ACallFromAThreadTheVmDidNotStartAttachesIt) {
    std::thread t([] {
        AdCall_Jni::ShowBanner();
        // A native thread that was attached has to detach before it ends.
        vm()->DetachCurrentThread();
    });
    // Joined first, so the call has been recorded before this thread reads the list.
    t.join();
    EXPECT_EQ(takeCalls(), "bannerEnabled");
}

TEST_F(JniHostTest, ManyCallsInOneNativeFrameKeepWorking) {
    // Every call lets go of its class reference; thousands in a row must not
    // pile up in the caller's frame.
    JNIEnv* e = env();
    // The frame asks for room for just 16 local references, far fewer than the 5000 calls would
    // leave behind if each leaked one.
    ASSERT_EQ(e->PushLocalFrame(16), 0);
    for (int i = 0; i < 5000; ++i) AdCall_Jni::HideBanner();
    e->PopLocalFrame(nullptr);
    std::string calls = takeCalls();
    // 5000 names are joined by 4999 commas, so no call was lost.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), ','), 4999);
}
