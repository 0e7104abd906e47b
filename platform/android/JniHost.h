// The host activity reached through JNI: each call finds the class and the
// static method by name and signature, calls it and lets go of the class.
// Nothing is cached between calls. A class or method that cannot be found,
// or a host method that throws, costs nothing but a log line: the pending
// Java exception is cleared, so the next call into the VM works.
#pragma once

#include <jni.h>

#include <string>

#include "engine/host.h"

namespace platform {

class JniHost : public eng::Host {
public:
    explicit JniHost(JavaVM* vm) : vm_(vm) {}
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // Classes are then found through this loader (the activity's own), which
    // also works on threads the VM did not start. Without one, FindClass.
    void setClassLoader(JNIEnv* env, jobject loader);

    void callStaticVoid(const std::string& className, const std::string& method, const std::string& signature) override;

private:
    JNIEnv* env();
    // A local reference to the class, or nullptr (exception cleared).
    jclass findClass(JNIEnv* env, const std::string& className);
    JavaVM* vm_;
    jobject loader_ = nullptr;  // global reference
    jmethodID loadClass_ = nullptr;
};

// Clears a pending Java exception; true if there was one.
bool clearPendingException(JNIEnv* env);

}  // namespace platform
