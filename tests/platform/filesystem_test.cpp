/*
 * Tests atomic saving, two-step saving, opening and reading against real files in temporary
 * folders. In the fixture's tests, put and plain system calls lay out files, links and modes, one
 * platform call acts on them, and then lstatOf, linkText, names and get compare what is on disk
 * with what should be there. The contents are read back through readWholeFile, so those checks
 * rest on the platform's reader as well as its writer. Tests that need missing permissions skip
 * for root, and the one that changes a file's owner skips for everyone else.
 */
#include "platform/filesystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "tests/platform/filesizelimit.h"
#include "tests/platform/nonregularpaths.h"

namespace {

// mkdtemp fills in the X characters in place, so the template must be a writable array and not a
// pointer to a literal.
std::string tempDir() {
    char tmpl[] = "/tmp/pvfsXXXXXX";
    return ::mkdtemp(tmpl);
}

// The new content is shorter than the old on purpose of the checks: written over the old bytes
// without cutting the file, it would leave "new bytes" instead of "new".
const std::vector<uint8_t> kOld = {'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w'};

// Real files in a folder of their own, set up with plain system calls so that only the saves
// go through the code under test.
class FileSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = tempDir();
        ASSERT_FALSE(m_dir.empty());
    }
    // The mode is put back first because a test may take write permission off the folder and end
    // early on a failed assertion; the entries could then not be removed.
    void TearDown() override {
        ::chmod(m_dir.c_str(), 0700);
        std::filesystem::remove_all(m_dir);
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    // Writes through fopen, so an existing file keeps its inode and is cut to the new length. A
    // failed ASSERT here ends only this helper, and the test that called it goes on.
    void put(const std::string& p, const std::vector<uint8_t>& bytes, mode_t mode = 0644) const {
        FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr) << p;
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        ASSERT_EQ(std::fclose(f), 0);
        // fopen creates the file with a mode cut by the umask; chmod ignores the umask, so the
        // file ends with exactly the mode asked for, also inside a UmaskScope.
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    }

    // The limit of 1 << 20 bytes lies well above the largest content saved here, 100000 bytes.
    // ASSERT works only in functions returning void, so a failed read is recorded with EXPECT and
    // whatever was read is returned.
    static std::vector<uint8_t> get(const std::string& p) {
        std::vector<uint8_t> got;
        EXPECT_EQ(platform::readWholeFile(p, got, 1 << 20), platform::ReadFileResult::Ok) << p;
        return got;
    }

    // lstat does not follow links, so a link that a save replaced by a regular file shows up as a
    // regular file instead of passing for its target.
    static struct stat lstatOf(const std::string& p) {
        struct stat st {};
        EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
        return st;
    }

    // readlink adds no terminating null, so the string is built from the returned length. Anything
    // that is not a link gives an empty string, which fails the comparison with the expected text.
    static std::string linkText(const std::string& p) {
        char buf[4096];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        return n < 0 ? std::string() : std::string(buf, size_t(n));
    }

    // The names in the folder (no temporary file may be left behind).
    std::set<std::string> names(const std::string& sub = "") const {
        // The iterator leaves out only "." and "..", so a leftover whose name starts with a dot is
        // seen too. It does not descend: files in a subfolder need a call of their own with sub.
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(sub.empty() ? m_dir : path(sub)))
            out.insert(e.path().filename().string());
        return out;
    }

    std::string m_dir;
};

// Sets the umask for one test and puts the old one back.
class UmaskScope {
  public:
    // umask returns the mask it replaces, which is what the destructor needs. The mask belongs to
    // the whole process, so scopes must end in the reverse order of their start.
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

  private:
    mode_t m_old;
};

}  // namespace

TEST(FileSystem, AtomicWriteReplacesAndReadsBack) {
    const std::string dir = tempDir();
    const std::string path = dir + "/a.bin";
    ASSERT_TRUE(platform::writeFileAtomic(path, std::vector<uint8_t>{1, 2, 3}));
    ASSERT_TRUE(platform::writeFileAtomic(path, std::vector<uint8_t>{9}));
    std::vector<uint8_t> got;
    ASSERT_EQ(platform::readWholeFile(path, got, 100), platform::ReadFileResult::Ok);
    EXPECT_EQ(got, std::vector<uint8_t>{9});
    // One byte is over a limit of 0. The vector still holds the 9 from the read before, so the
    // next check shows that a refused read empties it.
    EXPECT_EQ(platform::readWholeFile(path, got, 0), platform::ReadFileResult::TooLarge);
    EXPECT_TRUE(got.empty());
    // Nothing but the target is left in the folder.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    std::filesystem::remove_all(dir);
}

TEST(FileSystem, FailedWriteLeavesNoFile) {
    // The parent folder is missing, so the save has nowhere to put a file. The read that follows
    // must report Missing, which shows that the folder was not made on the way.
    EXPECT_FALSE(platform::writeFileAtomic("/nonexistent-folder/x.bin", "ab", 2));
    std::vector<uint8_t> got;
    EXPECT_EQ(platform::readWholeFile("/nonexistent-folder/x.bin", got, 100),
              platform::ReadFileResult::Missing);
}

TEST_F(FileSaveTest, SaveKeepsThePermissionBitsOfTheFileItReplaces) {
    // A umask that would change every one of them shows the bits are copied, not made anew.
    const UmaskScope mask(0077);
    // 0400 is in the list because a read-only file with a single name must still be replaced; one
    // with several names is refused, as HardLinkedFileThatCannotBeWrittenIsLeftWhole checks.
    for (const mode_t mode : {0600, 0640, 0644, 0604, 0755, 0400}) {
        SCOPED_TRACE(mode);
        const std::string p = path("m.bin");
        put(p, kOld, mode);
        ASSERT_TRUE(platform::writeFileAtomic(p, kNew));
        // 07777 drops the file type from st_mode and keeps the permission, set-ID and sticky bits.
        EXPECT_EQ(lstatOf(p).st_mode & 07777, mode);
        EXPECT_EQ(get(p), kNew);
        EXPECT_EQ(names(), std::set<std::string>{"m.bin"});
        ASSERT_EQ(::unlink(p.c_str()), 0);
    }
}

TEST_F(FileSaveTest, NewFileGetsTheOrdinaryModeLessTheUmask) {
    // Each mode is 0666 with the mask's bits cleared: mask 0027 takes away group write and all
    // rights of others, which leaves 0640.
    const struct {
        mode_t mask, mode;
    } cases[] = {{0022, 0644}, {0027, 0640}, {0077, 0600}, {0000, 0666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const UmaskScope mask(c.mask);
        const std::string p = path("fresh.bin");
        ASSERT_TRUE(platform::writeFileAtomic(p, kNew));
        EXPECT_EQ(lstatOf(p).st_mode & 07777, c.mode);
        EXPECT_EQ(get(p), kNew);
        // Without this the next round would replace a file instead of creating one, and would find
        // the mode of the round before.
        ASSERT_EQ(::unlink(p.c_str()), 0);
    }
}

TEST_F(FileSaveTest, SaveKeepsOwnerGroupAndSetIdBitsWhereAllowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
    const std::string p = path("owned.bin");
    put(p, kOld);
    // chown takes plain numbers, so no user or group with these ids has to exist.
    ASSERT_EQ(::chown(p.c_str(), 4321, 4322), 0);
    // Set after the change of owner, which clears set-user-ID on an executable file.
    ASSERT_EQ(::chmod(p.c_str(), 04750), 0);
    ASSERT_TRUE(platform::writeFileAtomic(p, kNew));
    const struct stat st = lstatOf(p);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    // The save is bound by the same order as the setup: giving the new file its mode before its
    // owner would lose the 04000 bit.
    EXPECT_EQ(st.st_mode & 07777, 04750u);
    EXPECT_EQ(get(p), kNew);
}

TEST_F(FileSaveTest, SaveThroughSymbolicLinksKeepsTheLinks) {
    ASSERT_EQ(::mkdir(path("data").c_str(), 0700), 0);
    const std::string real = path("data/real.bin");
    const struct {
        const char* name;
        std::string text;  // what the link holds
    } links[] = {
        {"rel", "data/real.bin"},  // relative to the link's folder
        {"abs", real},
        {"chain", "rel"},         // a link to a link
        {"data/up", "real.bin"},  // relative, from inside the subfolder
    };
    // symlink does not look at its target, so the links can be made before real.bin exists; the
    // first round's put creates it.
    for (const auto& l : links) ASSERT_EQ(::symlink(l.text.c_str(), path(l.name).c_str()), 0);

    uint8_t round = 0;
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
        put(real, kOld, 0600);
        // The content differs in each round, from "v0" for the first link to "v3" for the last.
        const std::vector<uint8_t> content = {'v', uint8_t('0' + round++)};
        ASSERT_TRUE(platform::writeFileAtomic(path(l.name), content));
        // All four links are checked after each save, not just the one used. Saving through chain
        // passes through rel, and a save that followed only one step would turn rel into a regular
        // file.
        for (const auto& other : links) {
            EXPECT_TRUE(S_ISLNK(lstatOf(path(other.name)).st_mode)) << other.name;
            EXPECT_EQ(linkText(path(other.name)), other.text);
        }
        EXPECT_EQ(get(real), content);
        EXPECT_EQ(lstatOf(real).st_mode & 07777, 0600u);
        EXPECT_EQ(names(), (std::set<std::string>{"abs", "chain", "data", "rel"}));
        EXPECT_EQ(names("data"), (std::set<std::string>{"real.bin", "up"}));
    }
}

TEST_F(FileSaveTest, DanglingLinkCreatesTheFileItNames) {
    const UmaskScope mask(0022);
    ASSERT_EQ(::symlink("made.bin", path("dangling").c_str()), 0);
    ASSERT_TRUE(platform::writeFileAtomic(path("dangling"), kNew));
    EXPECT_EQ(linkText(path("dangling")), "made.bin");
    EXPECT_EQ(get(path("made.bin")), kNew);
    // The target did not exist, so it gets a new file's mode: 0666 less 0022 is 0644.
    EXPECT_EQ(lstatOf(path("made.bin")).st_mode & 07777, 0644u);
    EXPECT_EQ(names(), (std::set<std::string>{"dangling", "made.bin"}));

    // A link into a folder that does not exist fails and is left as it was.
    ASSERT_EQ(::symlink("nofolder/x.bin", path("nowhere").c_str()), 0);
    EXPECT_FALSE(platform::writeFileAtomic(path("nowhere"), kNew));
    EXPECT_EQ(linkText(path("nowhere")), "nofolder/x.bin");
    EXPECT_EQ(names(), (std::set<std::string>{"dangling", "made.bin", "nowhere"}));
}

// Following a to b leads back to a, and self leads to itself, so no target is ever reached. The
// save must give up without replacing any link on the way.
TEST_F(FileSaveTest, LinkLoopIsRefusedAndLeftAlone) {
    ASSERT_EQ(::symlink("b", path("a").c_str()), 0);
    ASSERT_EQ(::symlink("a", path("b").c_str()), 0);
    ASSERT_EQ(::symlink("self", path("self").c_str()), 0);
    for (const char* name : {"a", "b", "self"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::writeFileAtomic(path(name), kNew));
        EXPECT_TRUE(S_ISLNK(lstatOf(path(name)).st_mode));
    }
    EXPECT_EQ(linkText(path("a")), "b");
    EXPECT_EQ(linkText(path("b")), "a");
    EXPECT_EQ(names(), (std::set<std::string>{"a", "b", "self"}));
}

// Hard links are names of one inode. Putting a new file in place of one name would leave the other
// two with the old bytes and a link count of 2, so the content has to change inside the existing
// inode.
TEST_F(FileSaveTest, HardLinkedFileIsRewrittenInPlace) {
    ASSERT_EQ(::mkdir(path("sub").c_str(), 0700), 0);
    const std::vector<std::string> all = {path("one.bin"), path("two.bin"), path("sub/three.bin")};
    const std::vector<uint8_t> longer(100000, 0x5A);  // more than one copy buffer
    // The three contents make the nine old bytes shrink to 3, grow to 100000 and vanish; the first
    // and last fail if the file is not cut to its new length. Each case also saves through a
    // different name.
    const struct {
        const char* what;
        std::vector<uint8_t> content;
        size_t via;  // which name is saved to
    } cases[] = {{"shorter", kNew, 0}, {"longer", longer, 1}, {"empty", {}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(all[0], kOld, 0640);
        ASSERT_EQ(::link(all[0].c_str(), all[1].c_str()), 0);
        ASSERT_EQ(::link(all[0].c_str(), all[2].c_str()), 0);
        const ino_t inode = lstatOf(all[0]).st_ino;

        ASSERT_TRUE(platform::writeFileAtomic(all[c.via], c.content));
        for (const std::string& name : all) {
            const struct stat st = lstatOf(name);
            EXPECT_EQ(st.st_ino, inode) << name;
            EXPECT_EQ(st.st_nlink, 3u) << name;
            EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
            EXPECT_EQ(get(name), c.content) << name;
        }
        EXPECT_EQ(names(), (std::set<std::string>{"one.bin", "sub", "two.bin"}));
        EXPECT_EQ(names("sub"), std::set<std::string>{"three.bin"});
        // All names must go before the next round, as link fails when its new name already exists.
        for (const std::string& name : all) ASSERT_EQ(::unlink(name.c_str()), 0);
    }
}

TEST_F(FileSaveTest, SaveRefusesWhatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("fifo", path("tofifo").c_str()), 0);
    ASSERT_EQ(::symlink("folder", path("tofolder").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = path("socket");
    // sun_path has a fixed size. The strict comparison leaves room for the terminating null, which
    // the copy of size() + 1 bytes includes.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);
    // Binding creates the socket's entry in the folder, which is what the save then meets.
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);

    // The links are refused for what they lead to, yet must themselves remain links. The last two
    // names reach a folder without ending in its plain name: "folder/.." is the test folder
    // itself.
    const struct {
        const char* name;
        mode_t type;  // what lstat must still find there
    } cases[] = {{"fifo", S_IFIFO},     {"folder", S_IFDIR},   {"socket", S_IFSOCK},
                 {"tofifo", S_IFLNK},   {"tofolder", S_IFLNK}, {"folder/", S_IFDIR},
                 {"folder/..", S_IFDIR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(platform::writeFileAtomic(path(c.name), kNew));
        EXPECT_EQ(lstatOf(path(c.name)).st_mode & S_IFMT, c.type);
    }
    EXPECT_EQ(names(), (std::set<std::string>{"fifo", "folder", "socket", "tofifo", "tofolder"}));
    EXPECT_TRUE(names("folder").empty());
    ::close(sock);
}

TEST_F(FileSaveTest, WriteFailureLeavesTheOldFileAndNoTemporary) {
    // A file size limit makes every write past it fail, for root as well.
    put(path("plain.bin"), kOld, 0600);
    put(path("linked.bin"), kOld, 0600);
    ASSERT_EQ(::link(path("linked.bin").c_str(), path("other.bin").c_str()), 0);
    // The limit of 16 lies between the old 9 bytes and these 64. A save can therefore start
    // writing and fail part of the way, while the old content still fits under the limit if it has
    // to be written back.
    const std::vector<uint8_t> big(64, 7);

    // Both start as true, so a save that never ran cannot pass for one that failed.
    bool plainSaved = true;
    bool linkedSaved = true;
    // The limit holds for the whole process, so the callback only stores the results; they are
    // checked once it is lifted.
    ASSERT_TRUE(underFileSizeLimit(16, [&] {
        plainSaved = platform::writeFileAtomic(path("plain.bin"), big);
        linkedSaved = platform::writeFileAtomic(path("linked.bin"), big);
    }));

    EXPECT_FALSE(plainSaved);
    EXPECT_FALSE(linkedSaved);
    for (const char* name : {"plain.bin", "linked.bin", "other.bin"}) {
        EXPECT_EQ(get(path(name)), kOld) << name;
        EXPECT_EQ(lstatOf(path(name)).st_mode & 07777, 0600u) << name;
    }
    EXPECT_EQ(names(), (std::set<std::string>{"linked.bin", "other.bin", "plain.bin"}));
}

TEST_F(FileSaveTest, SaveIntoAFolderThatCannotBeWrittenFailsAndKeepsTheFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    put(path("kept.bin"), kOld);
    // Without write permission on the folder no entry can be added or replaced. kept.bin itself
    // stays writable, so the refusal below also shows that the save does not fall back to writing
    // into the old file.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0500), 0);
    EXPECT_FALSE(platform::writeFileAtomic(path("kept.bin"), kNew));
    EXPECT_FALSE(platform::writeFileAtomic(path("new.bin"), kNew));
    ASSERT_EQ(::chmod(m_dir.c_str(), 0700), 0);
    EXPECT_EQ(get(path("kept.bin")), kOld);
    EXPECT_EQ(names(), std::set<std::string>{"kept.bin"});
}

TEST_F(FileSaveTest, HardLinkedFileThatCannotBeWrittenIsLeftWhole) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any file";
    // The folder is writable, so a new file could take over this name, but that would part it from
    // ro2.bin. The save must fail instead, and the link count of 2 shows the names are still
    // joined.
    put(path("ro.bin"), kOld, 0444);
    ASSERT_EQ(::link(path("ro.bin").c_str(), path("ro2.bin").c_str()), 0);
    EXPECT_FALSE(platform::writeFileAtomic(path("ro.bin"), kNew));
    EXPECT_EQ(get(path("ro.bin")), kOld);
    EXPECT_EQ(get(path("ro2.bin")), kOld);
    EXPECT_EQ(lstatOf(path("ro.bin")).st_nlink, 2u);
    EXPECT_EQ(names(), (std::set<std::string>{"ro.bin", "ro2.bin"}));
}

TEST_F(FileSaveTest, PendingSaveLeavesTheTargetUntilFinished) {
    put(path("doc.bin"), kOld, 0600);
    platform::PendingSave save;
    ASSERT_TRUE(platform::beginSave(path("doc.bin"), save));
    EXPECT_EQ(save.targetPath, path("doc.bin"));
    ASSERT_EQ(::write(save.fd, kNew.data(), kNew.size()), ssize_t(kNew.size()));
    // What is written to save.fd stays out of the target until finishSave; abandoning it must then
    // leave neither a change nor an extra name.
    EXPECT_EQ(get(path("doc.bin")), kOld);
    platform::abandonSave(save);
    EXPECT_EQ(save.fd, -1);
    EXPECT_EQ(get(path("doc.bin")), kOld);
    EXPECT_EQ(names(), std::set<std::string>{"doc.bin"});
    EXPECT_FALSE(platform::finishSave(save));  // nothing left to finish

    // The same object can begin another save after abandonSave.
    ASSERT_TRUE(platform::beginSave(path("doc.bin"), save));
    ASSERT_EQ(::write(save.fd, kNew.data(), kNew.size()), ssize_t(kNew.size()));
    // Something else took the name meanwhile: the save is refused and the intruder kept.
    ASSERT_EQ(::unlink(path("doc.bin").c_str()), 0);
    ASSERT_EQ(::mkfifo(path("doc.bin").c_str(), 0600), 0);
    // A plain rename would silently replace the FIFO, so the target's type has to be looked at
    // again when the save finishes, not only when it begins. The refusal must also clear away the
    // temporary file.
    EXPECT_FALSE(platform::finishSave(save));
    EXPECT_TRUE(S_ISFIFO(lstatOf(path("doc.bin")).st_mode));
    EXPECT_EQ(names(), std::set<std::string>{"doc.bin"});
}

// ---- opening for reading --------------------------------------------------------------------

TEST_F(FileSaveTest, OpenRegularFileGivesABlockingDescriptorOfRegularFilesOnly) {
    put(path("doc.bin"), kOld);
    ASSERT_EQ(::symlink("doc.bin", path("link.bin").c_str()), 0);
    for (const char* name : {"doc.bin", "link.bin"}) {
        SCOPED_TRACE(name);
        int fd = -7;
        uint64_t size = 0;
        ASSERT_EQ(platform::openRegularFileForReading(path(name), fd, &size),
                  platform::OpenFileResult::Ok);
        EXPECT_EQ(size, kOld.size());
        // A descriptor left non-blocking would pass that flag on to whoever reads from it. The
        // next check wants close-on-exec, so that programs started later do not inherit the file.
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        char first = 0;
        EXPECT_EQ(::read(fd, &first, 1), 1);
        EXPECT_EQ(first, 'o');
        ::close(fd);
    }
    // -7 is neither a valid descriptor nor the -1 expected on failure, so the check shows that the
    // call itself set fd.
    int fd = -7;
    EXPECT_EQ(platform::openRegularFileForReading(path("none.bin"), fd),
              platform::OpenFileResult::Missing);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(platform::openRegularFileForReading("", fd), platform::OpenFileResult::Missing);
    // A path below a regular file fails because doc.bin is no folder, and is told apart from a
    // name that is merely missing.
    EXPECT_EQ(platform::openRegularFileForReading(path("doc.bin/x"), fd),
              platform::OpenFileResult::CannotOpen);
    EXPECT_EQ(fd, -1);
    // Creating: a missing name becomes an empty regular file.
    uint64_t size = 99;
    ASSERT_EQ(platform::openRegularFile(path("new.bin"), O_RDWR | O_CREAT, fd, &size),
              platform::OpenFileResult::Ok);
    EXPECT_EQ(size, 0u);
    ::close(fd);
    EXPECT_TRUE(S_ISREG(lstatOf(path("new.bin")).st_mode));
}

TEST(FileOpen, NothingButARegularFileIsOpenedInAnyMode) {
    nonregular::Paths paths;
    ASSERT_TRUE(paths.ok);
    const int modes[] = {O_RDONLY, O_WRONLY, O_RDWR, O_WRONLY | O_CREAT | O_TRUNC};
    for (const auto& [what, p] : paths.all()) {
        for (int flags : modes) {
            SCOPED_TRACE(what + " flags " + std::to_string(flags));
            // Opening a FIFO in the ordinary way waits for its other end, so each attempt runs
            // through refusedWithoutBlocking. Both the NotRegular result and an fd of -1 are
            // required.
            EXPECT_TRUE(nonregular::refusedWithoutBlocking([&p = p, flags] {
                int fd = -7;
                return platform::openRegularFile(p, flags, fd) ==
                           platform::OpenFileResult::NotRegular &&
                       fd == -1;
            }));
        }
        SCOPED_TRACE(what);
        EXPECT_TRUE(nonregular::refusedWithoutBlocking([&p = p] {
            // The vector starts with one byte to show that a refusal empties it. readWholeFile
            // reports these paths as CannotOpen, where openRegularFile says NotRegular.
            std::vector<uint8_t> bytes = {1};
            return platform::readWholeFile(p, bytes, 1 << 20) ==
                       platform::ReadFileResult::CannotOpen &&
                   bytes.empty();
        }));
    }
    // The FIFOs are left as they were.
    struct stat st {};
    ASSERT_EQ(::lstat((paths.dir() + "/fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Links are judged by what they lead to: toReadonly is refused like its target, and dangling is
// allowed because a save would create the file it names. Root is not skipped here, so the
// read-only files must be refused even for a user whom the system would let write.
TEST_F(FileSaveTest, OnlyNothingOrAWritableRegularFileMayBeWrittenOver) {
    put(path("plain"), {1}, 0644);
    put(path("readonly"), {1}, 0444);
    put(path("ownerReadOnly"), {1}, 0400);
    ASSERT_EQ(::symlink("plain", path("toPlain").c_str()), 0);
    ASSERT_EQ(::symlink("readonly", path("toReadonly").c_str()), 0);
    ASSERT_EQ(::symlink("nothing", path("dangling").c_str()), 0);
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        bool may;
    } cases[] = {
        {"missing", true},     {"plain", true},     {"toPlain", true},
        {"dangling", true},    {"readonly", false}, {"ownerReadOnly", false},
        {"toReadonly", false}, {"folder", false},   {"fifo", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::mayWriteOver(path(c.name)), c.may) << c.name;
    EXPECT_FALSE(platform::mayWriteOver(""));
    EXPECT_FALSE(platform::mayWriteOver(path("plain/below")));
}
