// The method tables of the C++ side against the compiled Java classes, read
// with `javap -s -p`: every host method the core calls exists as a static
// method of that exact descriptor, and the natives we export match the
// native declarations of HostBridge and HeadlessGame one for one. A mismatch
// here would otherwise only show on a phone, as a missing method (the
// fallback, silently) or an UnsatisfiedLinkError.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "host/host_sdk.h"
#include "platform/hosts/jni/game.h"
#include "platform/hosts/jni/headless_game.h"
#include "platform/hosts/jni/natives.h"

namespace {

// Ordering and equality in a set rest on key() alone, so isStatic and isNative don't count. That
// lets an entry built from the C++ tables, whose flags stay false, match the javap entry whose
// flags are true.
struct JavaMethod {
    std::string cls;  // JNI path
    std::string name;
    std::string descriptor;
    bool isStatic = false;
    bool isNative = false;
    auto key() const { return std::tie(cls, name, descriptor); }
    bool operator<(const JavaMethod& o) const { return key() < o.key(); }
};

// Runs javap on the host classes and reads back their methods.
std::vector<JavaMethod> javapMethods() {
    // Standard error is merged into the text that is parsed. Messages there yield no method, since
    // an entry needs a descriptor line right after a line with a parenthesis.
    const std::string command = std::string(PT_JAVAP) + " -s -p -cp " + PT_HOST_CLASSES +
                                " org.puzzletessra.HostBridge org.puzzletessra.HostActivity"
                                " org.puzzletessra.HeadlessGame org.puzzletessra.Game 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    // A failed start gives an empty list, not an error. The tests notice it because the methods
    // they look up are then absent.
    if (!pipe) return {};
    std::string output;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    pclose(pipe);

    std::vector<JavaMethod> out;
    std::istringstream lines(output);
    std::string line, previous, cls;
    while (std::getline(lines, line)) {
        // A class header sets the owner of the methods that follow it. The offset 6 skips "class "
        // and the cut at a space or brace drops the rest: "public final class
        // org.puzzletessra.HostBridge {" ends up as org/puzzletessra/HostBridge, the form JNI
        // uses.
        if (auto at = line.find("class org.puzzletessra."); at != std::string::npos) {
            cls = line.substr(at + 6);
            cls = cls.substr(0, cls.find_first_of(" {"));
            for (char& c : cls)
                if (c == '.') c = '/';
        } else if (auto d = line.find("descriptor: "); d != std::string::npos && previous.find('(') != std::string::npos) {
            // With -s javap prints a descriptor under fields too, so the parenthesis in the line
            // before is what marks a method.
            JavaMethod m;
            m.cls = cls;
            m.descriptor = line.substr(d + 12);
            // For "public static native void rr(boolean, int);" the head stops before the
            // parenthesis, and the text after its last space is the name, rr. A constructor keeps
            // its dotted class name here.
            const std::string head = previous.substr(0, previous.find('('));
            m.name = head.substr(head.find_last_of(' ') + 1);
            // The added spaces let a modifier match as a whole word even at the start of the
            // declaration, and keep a name that merely contains "static" from matching.
            m.isStatic = (" " + head + " ").find(" static ") != std::string::npos;
            m.isNative = (" " + head + " ").find(" native ") != std::string::npos;
            out.push_back(m);
        }
        // Stored after the checks, because the declaration stands one line above its descriptor.
        previous = line;
    }
    return out;
}

// The result points into the caller's vector, so that vector has to outlive it. The descriptor is
// part of the match, which keeps overloads of one name apart.
const JavaMethod* find(const std::vector<JavaMethod>& all, const std::string& cls, const std::string& name,
                       const std::string& descriptor) {
    for (const JavaMethod& m : all)
        if (m.cls == cls && m.name == name && m.descriptor == descriptor) return &m;
    return nullptr;
}

TEST(Signatures, JavapReadsTheHostClasses) {
    const auto all = javapMethods();
    // The reader itself: a method whose shape is known.
    const JavaMethod* setHost =
        find(all, "org/puzzletessra/HostBridge", "setHost", "(Lorg/puzzletessra/HostBridge$Host;)V");
    ASSERT_NE(setHost, nullptr) << "javap gave nothing usable; is " << PT_HOST_CLASSES << " built?";
    EXPECT_TRUE(setHost->isStatic);
    EXPECT_FALSE(setHost->isNative);
}

TEST(Signatures, EveryHostMethodTheCoreCallsIsAStaticJavaMethod) {
    // This list is kept by hand: a host method added to the core is checked only once it is
    // entered here.
    const host::HostMethod called[] = {
        host::methods::showRewardVideo, host::methods::showRewardAd,
        host::methods::hasRewardAdTag, host::methods::hasRewardAd,
        host::methods::hasRewardedInterstitial, host::methods::getRemoteConfigBoolean,
        host::methods::getRemoteConfigDouble, host::methods::getRemoteConfigInt,
        host::methods::getConfig, host::methods::trackEvent, host::methods::track,
        host::methods::toast, host::methods::share, host::methods::rate, host::methods::onQuit,
    };
    const auto all = javapMethods();
    for (const host::HostMethod& m : called) {
        const JavaMethod* j = find(all, m.cls, m.name, m.sig);
        // Has to be an ASSERT, since the next lines dereference the pointer.
        ASSERT_NE(j, nullptr) << m.cls << "." << m.name << m.sig << " is not in the Java class";
        EXPECT_TRUE(j->isStatic) << m.name;
        EXPECT_FALSE(j->isNative) << m.name;
    }
}

TEST(Signatures, ExportedNativesMatchTheJavaDeclarationsOneForOne) {
    // Entries equal in class, name and descriptor collapse into one, so the size below counts
    // distinct natives across the three tables.
    std::set<JavaMethod> exported;
    for (const auto* table : {&jnihost::hostBridgeNatives(), &jnihost::headlessGameNatives(), &jnihost::gameNatives()})
        for (const jnihost::NativeMethod& n : *table) exported.insert(JavaMethod{n.cls, n.name, n.descriptor});
    // Adding or removing a native means changing this number along with the table and the Java
    // declaration.
    EXPECT_EQ(exported.size(), 28u);

    std::set<JavaMethod> declared;
    for (const JavaMethod& m : javapMethods())
        if (m.isNative) {
            // Checked before the insert, because the copy put in the set leaves the flags behind.
            EXPECT_TRUE(m.isStatic) << m.name << " must be a static native";
            declared.insert(JavaMethod{m.cls, m.name, m.descriptor});
        }
    // Each direction finds what the other can't: this loop finds table entries Java lacks, the
    // next finds Java natives with no table entry.
    for (const JavaMethod& m : exported)
        EXPECT_TRUE(declared.count(m)) << "exported but not declared in Java: " << m.cls << "." << m.name << m.descriptor;
    for (const JavaMethod& m : declared)
        EXPECT_TRUE(exported.count(m)) << "declared in Java but not exported: " << m.cls << "." << m.name << m.descriptor;
}

TEST(Signatures, DescriptorsFollowTheNativesTypes) {
    const auto& natives = jnihost::hostBridgeNatives();
    // Returns the first entry of that name. An unknown name gives "(none)", so the comparison
    // fails with a readable text.
    auto descriptor = [&](const std::string& name) {
        for (const auto& n : natives)
            if (n.name == name) return n.descriptor;
        return std::string("(none)");
    };
    EXPECT_EQ(descriptor("rr"), "(ZI)V");
    EXPECT_EQ(descriptor("lb"), "(ZZLjava/lang/String;Ljava/lang/String;)V");
    EXPECT_EQ(descriptor("lar"), "(Ljava/lang/String;Z)V");
}

}  // namespace
