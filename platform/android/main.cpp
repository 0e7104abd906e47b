// The library's entry points on Android, besides SDL_main (the desktop
// program's main, which SDL's headers rename on Android; SDL's activity runs
// it on the game's thread each time it sets up the engine, and it makes the
// application through the game's native entry). Loading the library keeps
// the VM and installs the JNI host, so the runtime sends the game's host
// calls there; the activity then hands over its class loader.
#ifdef __ANDROID__

#include <android/log.h>
#include <jni.h>

#include <memory>

#include "engine/director.h"
#include "engine/log.h"
#include "platform/android/JniHost.h"

namespace {

std::unique_ptr<platform::JniHost>& host() {
    static std::unique_ptr<platform::JniHost> h;
    return h;
}

int priorityOf(eng::LogLevel level) {
    switch (level) {
        case eng::LogLevel::Debug: return ANDROID_LOG_DEBUG;
        case eng::LogLevel::Info: return ANDROID_LOG_INFO;
        default: return ANDROID_LOG_ERROR;
    }
}

}  // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    eng::setLogSink([](eng::LogLevel level, const std::string& tag, const std::string& text) {
        __android_log_write(priorityOf(level), tag.c_str(), text.c_str());
    });
    host() = std::make_unique<platform::JniHost>(vm);
    eng::Director::get().setHost(host().get());
    return JNI_VERSION_1_6;
}

// org.pebblewick.game.AppActivity.nativeAttachHost(), from the activity's
// onCreate: with the activity's class loader the host class is found from
// the game's own thread too (FindClass there sees only the system's classes).
extern "C" JNIEXPORT void JNICALL Java_org_pebblewick_game_AppActivity_nativeAttachHost(JNIEnv* env, jobject activity) {
    if (!host()) return;
    jclass cls = env->GetObjectClass(activity);
    jmethodID getLoader = env->GetMethodID(cls, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getLoader ? env->CallObjectMethod(activity, getLoader) : nullptr;
    if (platform::clearPendingException(env)) loader = nullptr;
    host()->setClassLoader(env, loader);
    if (loader) env->DeleteLocalRef(loader);
    env->DeleteLocalRef(cls);
}

#endif  // __ANDROID__
