// SPDX-License-Identifier: GPL-3.0-or-later
// A folder as a slow file server gives it: a read-only FUSE passthrough that waits a set time in
// every operation, with the kernel keeping attributes for a second, as a CIFS mount does.
//   slowfs SOURCE MOUNTPOINT LATENCY_US [FUSE OPTIONS...]
// With SLOWFS_WRITABLE=1 in its environment it also makes, writes and removes files and folders
// (enough for a lock beside a file).
// Every operation counts; the count is in the file ".slowfs-operations" at the mount's root.
#define FUSE_USE_VERSION 31

#include <fuse3/fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char source[PATH_MAX];
static useconds_t latency;
static int writable;
// Atomic because libfuse serves requests from several threads by default.
static atomic_long operations;
static const char counterName[] = "/.slowfs-operations";

// Counts first and then sleeps in the calling thread, so requests served in parallel also wait in
// parallel.
static void slow(void)
{
    atomic_fetch_add(&operations, 1);
    if (latency > 0)
        usleep(latency);
}

static int real(const char *path, char *out)
{
    // snprintf returns the length the whole path would have had, so PATH_MAX or more means it was
    // cut short. FUSE paths begin with a slash: "/data" and "/a.har" give "/data/a.har".
    if (snprintf(out, PATH_MAX, "%s%s", source, path) >= PATH_MAX)
        return -ENAMETOOLONG;
    return 0;
}

static void *slow_init(struct fuse_conn_info *conn, struct fuse_config *cfg)
{
    (void)conn;
    cfg->attr_timeout = 1.0;
    cfg->entry_timeout = 1.0;
    cfg->negative_timeout = 1.0;
    // A file removed while something has it open goes at once, as on a server's own disk (else
    // the library would hide it under another name, by a rename this folder does not offer).
    cfg->hard_remove = 1;
    return NULL;
}

static int slow_getattr(const char *path, struct stat *st, struct fuse_file_info *fi)
{
    if (!path) { // a file removed while open
        slow();
        return fi && fstat((int)fi->fh, st) == 0 ? 0 : -ENOENT;
    }
    if (strcmp(path, counterName) == 0) {
        memset(st, 0, sizeof *st);
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = 32;
        return 0;
    }
    slow();
    char p[PATH_MAX];
    int r = real(path, p);
    if (r != 0)
        return r;
    return lstat(p, st) == 0 ? 0 : -errno;
}

static int slow_readlink(const char *path, char *buffer, size_t size)
{
    slow();
    char p[PATH_MAX];
    int r = real(path, p);
    if (r != 0)
        return r;
    // readlink adds no terminator, so one byte is kept back for it.
    ssize_t n = readlink(p, buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = 0;
    return 0;
}

static int slow_readdir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t offset,
                        struct fuse_file_info *fi, enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)fi;
    (void)flags;
    // One delay covers the whole listing, however many entries it has.
    slow();
    char p[PATH_MAX];
    int r = real(path, p);
    if (r != 0)
        return r;
    DIR *d = opendir(p);
    if (!d)
        return -errno;
    struct dirent *e;
    while ((e = readdir(d)) != NULL) {
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = e->d_ino;
        // d_type holds the file type bits of st_mode shifted down by 12: DT_DIR is 4, and 4 << 12
        // is octal 040000, S_IFDIR.
        st.st_mode = (mode_t)e->d_type << 12;
        // Offset 0 tells libfuse to collect the complete listing in this one call, which is why
        // the offset parameter can be ignored.
        if (fill(buffer, e->d_name, &st, 0, 0))
            break;
    }
    closedir(d);
    return 0;
}

static int slow_open(const char *path, struct fuse_file_info *fi)
{
    if (strcmp(path, counterName) == 0)
        return 0;
    slow();
    if ((fi->flags & O_ACCMODE) != O_RDONLY && !writable)
        return -EROFS;
    char p[PATH_MAX];
    int r = real(path, p);
    if (r != 0)
        return r;
    int fd = open(p, fi->flags);
    if (fd < 0)
        return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int slow_read(const char *path, char *buffer, size_t size, off_t offset, struct fuse_file_info *fi)
{
    if (path && strcmp(path, counterName) == 0) { // no path: a file removed while open
        char text[33];
        int n = snprintf(text, sizeof text, "%-31ld\n", atomic_load(&operations));
        if (offset >= n)
            return 0;
        size_t rest = (size_t)(n - offset);
        if (size > rest)
            size = rest;
        memcpy(buffer, text + offset, size);
        return (int)size;
    }
    slow();
    ssize_t n = pread((int)fi->fh, buffer, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int slow_release(const char *path, struct fuse_file_info *fi)
{
    if (!path || strcmp(path, counterName) != 0)
        close((int)fi->fh);
    return 0;
}

static int slow_create(const char *path, mode_t mode, struct fuse_file_info *fi)
{
    slow();
    if (!writable)
        return -EROFS;
    char p[PATH_MAX];
    int r = real(path, p);
    if (r != 0)
        return r;
    int fd = open(p, fi->flags | O_CREAT, mode);
    if (fd < 0)
        return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int slow_write(const char *path, const char *buffer, size_t size, off_t offset,
                      struct fuse_file_info *fi)
{
    (void)path;
    slow();
    ssize_t n = pwrite((int)fi->fh, buffer, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int slow_fsync(const char *path, int datasync, struct fuse_file_info *fi)
{
    (void)path;
    (void)datasync;
    slow();
    return fsync((int)fi->fh) == 0 ? 0 : -errno;
}

// The calls that change a name: one source path and the call on it.
static int changeName(const char *path, int (*call)(const char *, mode_t), mode_t mode)
{
    slow();
    if (!writable)
        return -EROFS;
    char p[PATH_MAX];
    int r = real(path, p);
    if (r != 0)
        return r;
    return call(p, mode) == 0 ? 0 : -errno;
}

static int unlinkPath(const char *p, mode_t mode)
{
    (void)mode;
    return unlink(p);
}

static int rmdirPath(const char *p, mode_t mode)
{
    (void)mode;
    return rmdir(p);
}

static int slow_unlink(const char *path)
{
    return changeName(path, unlinkPath, 0);
}

static int slow_mkdir(const char *path, mode_t mode)
{
    return changeName(path, mkdir, mode);
}

static int slow_rmdir(const char *path)
{
    return changeName(path, rmdirPath, 0);
}

// A copy put back under a file's name, as after an interrupted save.
static int slow_rename(const char *from, const char *to, unsigned int flags)
{
    slow();
    if (!writable)
        return -EROFS;
    if (flags != 0)
        return -EINVAL;
    char f[PATH_MAX], t[PATH_MAX];
    int r = real(from, f);
    if (r == 0)
        r = real(to, t);
    if (r != 0)
        return r;
    return rename(f, t) == 0 ? 0 : -errno;
}

static int slow_statfs(const char *path, struct statvfs *st)
{
    slow();
    char p[PATH_MAX];
    int r = real(path, p);
    if (r != 0)
        return r;
    return statvfs(p, st) == 0 ? 0 : -errno;
}

static const struct fuse_operations operationsTable = {
    .init = slow_init,
    .getattr = slow_getattr,
    .readlink = slow_readlink,
    .readdir = slow_readdir,
    .open = slow_open,
    .read = slow_read,
    .release = slow_release,
    .create = slow_create,
    .write = slow_write,
    .fsync = slow_fsync,
    .unlink = slow_unlink,
    .mkdir = slow_mkdir,
    .rmdir = slow_rmdir,
    .rename = slow_rename,
    .statfs = slow_statfs,
};

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: slowfs SOURCE MOUNTPOINT LATENCY_US [FUSE OPTIONS...]\n");
        return 2;
    }
    if (!realpath(argv[1], source)) {
        perror(argv[1]);
        return 1;
    }
    latency = (useconds_t)strtoul(argv[3], NULL, 10);
    const char *w = getenv("SLOWFS_WRITABLE");
    writable = w && strcmp(w, "1") == 0;
    // fuse_main gets: program, mount point, the rest.
    char *args[64];
    int n = 0;
    args[n++] = argv[0];
    args[n++] = argv[2];
    for (int i = 4; i < argc && n < 63; ++i)
        args[n++] = argv[i];
    args[n] = NULL;
    return fuse_main(n, args, &operationsTable, NULL);
}
