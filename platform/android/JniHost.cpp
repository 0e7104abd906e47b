/*
 * Turns a host call into a static JNI call in three steps: get an environment for the current
 * thread, find the class, find the method. callStaticVoid stops at the first step that fails and
 * logs it. Class lookup goes through the stored loader once setClassLoader has succeeded, and
 * through FindClass otherwise.
 */
#include "platform/android/JniHost.h"

#include "engine/log.h"

namespace platform {

bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

JniHost::~JniHost() {
    if (!loader_) return;
    if (JNIEnv* e = env()) e->DeleteGlobalRef(loader_);
}

JNIEnv* JniHost::env() {
    if (!vm_) return nullptr;
    void* e = nullptr;
    jint r = vm_->GetEnv(&e, JNI_VERSION_1_6);
    // A JNIEnv belongs to one thread, so it is asked for on each call and a detached thread is
    // attached first. The two branches differ because Android's jni.h takes a JNIEnv** here and
    // the desktop one a void**.
    if (r == JNI_EDETACHED) {
        // The game's main thread may not be one the VM started.
#ifdef __ANDROID__
        JNIEnv* attached = nullptr;
        if (vm_->AttachCurrentThread(&attached, nullptr) != JNI_OK) return nullptr;
        return attached;
#else
        if (vm_->AttachCurrentThread(&e, nullptr) != JNI_OK) return nullptr;
        return static_cast<JNIEnv*>(e);
#endif
    }
    return r == JNI_OK ? static_cast<JNIEnv*>(e) : nullptr;
}

void JniHost::setClassLoader(JNIEnv* e, jobject loader) {
    // The old global reference goes first, so a second call replaces the loader and a null loader
    // brings FindClass back.
    if (loader_) {
        e->DeleteGlobalRef(loader_);
        loader_ = nullptr;
        loadClass_ = nullptr;
    }
    if (!loader) return;
    jclass cls = e->FindClass("java/lang/ClassLoader");
    if (!cls) {
        clearPendingException(e);
        return;
    }
    loadClass_ = e->GetMethodID(cls, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    e->DeleteLocalRef(cls);
    if (!loadClass_) {
        clearPendingException(e);
        return;
    }
    // Set last, so a non-null loader_ comes with a usable loadClass_. The global reference keeps
    // the loader alive after the caller's local one is gone.
    loader_ = e->NewGlobalRef(loader);
}

jclass JniHost::findClass(JNIEnv* e, const std::string& className) {
    if (!loader_) {
        jclass cls = e->FindClass(className.c_str());
        if (clearPendingException(e)) return nullptr;
        return cls;
    }
    // The loader wants "org.example.Name", not "org/example/Name".
    std::string dotted = className;
    for (char& c : dotted)
        if (c == '/') c = '.';
    jstring name = e->NewStringUTF(dotted.c_str());
    if (!name) {
        clearPendingException(e);
        return nullptr;
    }
    jobject cls = e->CallObjectMethod(loader_, loadClass_, name);
    // loadClass reports an unknown class by throwing, not by returning null.
    bool failed = clearPendingException(e);
    e->DeleteLocalRef(name);
    if (failed) {
        if (cls) e->DeleteLocalRef(cls);
        return nullptr;
    }
    return static_cast<jclass>(cls);
}

void JniHost::callStaticVoid(const std::string& className, const std::string& method, const std::string& signature) {
    JNIEnv* e = env();
    if (!e) {
        eng::logError("JniHost", "no Java VM on this thread; " + method + " not called");
        return;
    }
    jclass cls = findClass(e, className);
    if (!cls) {
        eng::logError("JniHost", "host class " + className + " not found; " + method + " not called");
        return;
    }
    jmethodID id = e->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) {
        clearPendingException(e);
        eng::logError("JniHost", "host method " + className + "." + method + signature + " not found");
        e->DeleteLocalRef(cls);
        return;
    }
    e->CallStaticVoidMethod(cls, id);
    if (clearPendingException(e)) eng::logError("JniHost", "host method " + className + "." + method + " threw");
    // On an attached native thread local references last until it detaches, so without this they
    // would pile up call after call.
    e->DeleteLocalRef(cls);
}

}  // namespace platform
