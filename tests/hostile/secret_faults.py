#!/usr/bin/env python3
"""Secrets and the crypto library, from the outside: what another user of the machine sees
of agentfetch's passphrases while it waits, and a crypto library that holds only part of
Nettle.

    secret_faults.py AGENTFETCH CASE

Cases: cmdline_passphrases, partial_crypto_library. The silent agent is a socket of the
test's own on the first free address of 127.0.5.140 to 127.0.5.149, port 161: it answers
nothing and records what reaches it."""

import os
import re
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "shell"))
from shellrun import Checker  # noqa: E402

POOL = ["127.0.5.%d" % i for i in range(140, 150)]
DESCR = "_mgmt_mib_system_sysDescr_0"
CRYPTO_ERROR = "crypto error: the crypto library failed\n"
CASES = {}


def case(fn):
    CASES[fn.__name__] = fn
    return fn


def silent_agent():
    for address in POOL:
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            sock.bind((address, 161))
            return sock, address
        except OSError:
            sock.close()
    raise SystemExit("no free address for the silent agent")


def received(sock, wait):
    """The datagrams that reach sock within wait seconds of the last one."""
    got = []
    while select.select([sock], [], [], wait)[0]:
        got.append(sock.recv(65536))
    return got


@case
def cmdline_passphrases(env, check):
    """No passphrase, used or not, stays in /proc/PID/cmdline while agentfetch waits."""
    rows = [
        ("-X with authNoPriv", ["-l", "authNoPriv", "-A", "auth-used-1", "-X", "PRIV-UNUSED-1"],
         ["auth-used-1", "PRIV-UNUSED-1"]),
        ("-A with noAuthNoPriv", ["-l", "noAuthNoPriv", "-A", "AUTH-UNUSED-2"],
         ["AUTH-UNUSED-2"]),
        ("the first of two -A", ["-A", "FIRST-UNUSED-3", "-A", "second-used-3"],
         ["FIRST-UNUSED-3", "second-used-3"]),
        ("joined to the option", ["-Ajoined-auth-4", "-Xjoined-priv-4", "-l", "authPriv"],
         ["joined-auth-4", "joined-priv-4"]),
        ("neither used", ["-l", "noAuthNoPriv", "-Aunused-auth-5", "-X", "unused-priv-5"],
         ["unused-auth-5", "unused-priv-5"]),
    ]
    sock, address = env["agent"]
    for what, options, secrets in rows:
        args = [env["fetch"], "-v", "3", "-u", "waiting-user", "-t", "3"] + options + \
            [address, DESCR]
        proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, cwd=REPO)
        try:
            # The discovery request has gone out: the options were read long ago.
            sent = select.select([sock], [], [], 10)[0]
            with open("/proc/%d/cmdline" % proc.pid, "rb") as f:
                cmdline = f.read()
        finally:
            proc.kill()
            proc.wait()
        received(sock, 0.2)
        check.true(what + ": a request reached the agent", bool(sent))
        check.true(what + ": the command line read is agentfetch's",
                   b"waiting-user" in cmdline, repr(cmdline))
        shown = [s for s in secrets if s.encode() in cmdline]
        check.equal(what + ": passphrases in /proc/PID/cmdline", shown, [])


# A library under Nettle's shared-object name that holds Nettle's hash and cipher
# descriptions (copies of the real ones) and forwards some of its functions to the real
# library: SKIP_HMAC leaves the HMAC functions out, SKIP_DES the DES and CBC ones.
SHIM = r'''
#include <dlfcn.h>
#include <string.h>
#define nettle_md5 shim_md5
#define nettle_sha1 shim_sha1
#define nettle_sha224 shim_sha224
#define nettle_sha256 shim_sha256
#define nettle_sha384 shim_sha384
#define nettle_sha512 shim_sha512
#define nettle_aes128 shim_aes128
#define nettle_aes192 shim_aes192
#define nettle_aes256 shim_aes256
#include <nettle/nettle-meta.h>
#include <nettle/hmac.h>
#include <nettle/cbc.h>
#include <nettle/cfb.h>
#include <nettle/des.h>
#include <nettle/memops.h>
#undef nettle_md5
#undef nettle_sha1
#undef nettle_sha224
#undef nettle_sha256
#undef nettle_sha384
#undef nettle_sha512
#undef nettle_aes128
#undef nettle_aes192
#undef nettle_aes256

struct nettle_hash nettle_md5, nettle_sha1, nettle_sha224, nettle_sha256, nettle_sha384,
    nettle_sha512;
struct nettle_cipher nettle_aes128, nettle_aes192, nettle_aes256;
static void* real;

#define COPY(object) memcpy(&object, dlsym(real, #object), sizeof object)
__attribute__((constructor)) static void shim_open(void) {
    real = dlopen(REAL_NETTLE, RTLD_NOW | RTLD_LOCAL);
    COPY(nettle_md5); COPY(nettle_sha1); COPY(nettle_sha224); COPY(nettle_sha256);
    COPY(nettle_sha384); COPY(nettle_sha512);
    COPY(nettle_aes128); COPY(nettle_aes192); COPY(nettle_aes256);
}

#define FORWARD(ret, name, params, args) \
    ret name params { return ((ret(*) params)dlsym(real, #name)) args; }

FORWARD(int, nettle_memeql_sec, (const void* a, const void* b, size_t n), (a, b, n))
FORWARD(void, nettle_cfb_encrypt, (const void* c, nettle_cipher_func* f, size_t bs, uint8_t* iv,
        size_t n, uint8_t* d, const uint8_t* s), (c, f, bs, iv, n, d, s))
FORWARD(void, nettle_cfb_decrypt, (const void* c, nettle_cipher_func* f, size_t bs, uint8_t* iv,
        size_t n, uint8_t* d, const uint8_t* s), (c, f, bs, iv, n, d, s))
#ifndef SKIP_HMAC
FORWARD(void, nettle_hmac_set_key, (void* o, void* i, void* s, const struct nettle_hash* h,
        size_t n, const uint8_t* k), (o, i, s, h, n, k))
FORWARD(void, nettle_hmac_update, (void* s, const struct nettle_hash* h, size_t n,
        const uint8_t* d), (s, h, n, d))
FORWARD(void, nettle_hmac_digest, (const void* o, const void* i, void* s,
        const struct nettle_hash* h, size_t n, uint8_t* d), (o, i, s, h, n, d))
#endif
#ifndef SKIP_DES
FORWARD(int, nettle_des_set_key, (struct des_ctx* c, const uint8_t* k), (c, k))
FORWARD(void, nettle_des_encrypt, (const struct des_ctx* c, size_t n, uint8_t* d,
        const uint8_t* s), (c, n, d, s))
FORWARD(void, nettle_des_decrypt, (const struct des_ctx* c, size_t n, uint8_t* d,
        const uint8_t* s), (c, n, d, s))
FORWARD(void, nettle_cbc_encrypt, (const void* c, nettle_cipher_func* f, size_t bs, uint8_t* iv,
        size_t n, uint8_t* d, const uint8_t* s), (c, f, bs, iv, n, d, s))
FORWARD(void, nettle_cbc_decrypt, (const void* c, nettle_cipher_func* f, size_t bs, uint8_t* iv,
        size_t n, uint8_t* d, const uint8_t* s), (c, f, bs, iv, n, d, s))
#endif
'''


def real_nettle():
    """(shared-object name, file) of the machine's Nettle, or None."""
    listing = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True).stdout
    found = re.search(r"^\s*(libnettle\.so\.[0-9]+) \(.*x86-64.*\) => (\S+)$", listing, re.M) or \
        re.search(r"^\s*(libnettle\.so\.[0-9]+) .*=> (\S+)$", listing, re.M)
    return (found.group(1), os.path.realpath(found.group(2))) if found else None


@case
def partial_crypto_library(env, check):
    """A libnettle without the HMAC or the DES functions: the crypto error, nothing sent."""
    nettle = real_nettle()
    compiler = shutil.which("cc") or shutil.which("gcc")
    if nettle is None or compiler is None or \
            not os.path.exists("/usr/include/nettle/nettle-meta.h"):
        print("SKIP: no Nettle library, headers or C compiler")
        return 77
    soname, real = nettle
    rows = [
        ("without HMAC, authNoPriv", "SKIP_HMAC", ["-l", "authNoPriv"]),
        ("without HMAC, authPriv", "SKIP_HMAC", ["-l", "authPriv"]),
        ("without DES and CBC, authPriv DES", "SKIP_DES", ["-l", "authPriv", "-x", "DES"]),
    ]
    sock, address = env["agent"]
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "shim.c")
        with open(source, "w") as f:
            f.write(SHIM)
        for what, skip, options in rows:
            folder = os.path.join(work, skip)
            if not os.path.isdir(folder):
                os.mkdir(folder)
                subprocess.run([compiler, "-shared", "-fPIC", "-o", os.path.join(folder, soname),
                                "-D" + skip, '-DREAL_NETTLE="%s"' % real, source, "-ldl"],
                               check=True)
            args = [env["fetch"], "-v", "3", "-u", "someone", "-A", "auth-pass-1", "-X",
                    "priv-pass-1", "-t", "2"] + options + [address, DESCR]
            proc = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True,
                                  cwd=REPO, timeout=60,
                                  env=dict(os.environ, LD_LIBRARY_PATH=folder))
            sent = received(sock, 0.3)
            check.equal(what + ": status, output", (proc.returncode, proc.stdout.decode(),
                                                    proc.stderr.decode()),
                        (1, "", CRYPTO_ERROR))
            check.equal(what + ": datagrams sent", len(sent), 0)
    # The same runs with the machine's own library reach the agent: the shims are the fault.
    proc = subprocess.run([env["fetch"], "-v", "3", "-u", "someone", "-A", "auth-pass-1", "-t",
                           "1", address, DESCR], capture_output=True, cwd=REPO, timeout=60)
    check.equal("the real library: no answer, status", proc.returncode, 1)
    check.true("the real library: the discovery request was sent", len(received(sock, 0.3)) > 0)
    return None


def main():
    fetch, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    check = Checker()
    sock, address = silent_agent()
    started = time.monotonic()
    try:
        status = CASES[name]({"fetch": fetch, "agent": (sock, address)}, check)
    finally:
        sock.close()
    if status == 77:
        return 77
    check.true("within a minute", time.monotonic() - started < 60)
    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
