#!/usr/bin/env python3
"""Lossy UDP relay for tests (Python 3, standard library only).

    python3 relay.py --listen 127.0.5.2 --target 127.0.5.3 --seed 7 --loss 0.3 \
        [--port 161] [--target-port 161] [--max-burst 2] [--dup 0.1] [--delay 0.1] \
        [--max-delay 1.5] [--reorder 0.1] [--lifetime 600] [--ready-file F] [--stats F]

Clients send to (listen, port); every datagram goes on to (target, target-port) from a
socket of the relay's own (one per client), and the agent's answers go back to the client
from the listening socket, so that the client sees them come from where it sent.

Each direction ("up": client to agent, "down": agent to client) has its own seeded
schedule: the n-th datagram of a direction always meets the same fate for the same seed.
Per datagram the schedule draws, in this order:
  drop      with the probability that makes the long-run share of dropped datagrams
            --loss, while never dropping more than --max-burst in a row (so a client that
            retries often enough always gets through, and the outcome of a test depends on
            the client, not on a lucky seed)
  duplicate a second copy, sent 0 to 0.3 s after the first
  delay     the datagram (and its copy) held for 0.05 s to --max-delay
  reorder   the datagram held back until the next one of its direction has gone out
            (or 1.5 s at the most), so that the two arrive in the opposite order
A drop makes the other draws moot, but they are still drawn to keep the schedule fixed.

On SIGTERM, SIGINT or after --lifetime seconds the relay writes its counts as JSON to
--stats (if given) and ends. Beside the fates it counts, for the answers it delivers,
"stale" ones (their request id is not that of the client's latest request: late answers
and answers to an earlier step) and "repeated" ones (an id already delivered before).
"""
import argparse
import heapq
import json
import os
import random
import select
import signal
import socket
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "agents"))
import snmpagent  # noqa: E402  (the shared agent's message decoder)

REORDER_HOLD = 1.5
DUP_SPREAD = 0.3


def drop_probability(loss, burst):
    """The per-datagram drop probability p for which a schedule that forces a pass after
    `burst` drops in a row loses the share `loss` in the long run:
    share(p) = (p + ... + p^burst) / (1 + p + ... + p^burst)."""
    if loss <= 0:
        return 0.0

    def share(p):
        powers = [p ** k for k in range(burst + 1)]
        return sum(powers[1:]) / sum(powers)

    low, high = 0.0, 1.0
    if share(high) < loss:
        raise SystemExit("relay: loss %.3f is not reachable with bursts of %d" % (loss, burst))
    for _ in range(60):
        mid = (low + high) / 2
        if share(mid) < loss:
            low = mid
        else:
            high = mid
    return (low + high) / 2


class Schedule:
    """The seeded fates of one direction."""

    def __init__(self, seed, name, args):
        self.rng = random.Random("%s/%s" % (seed, name))
        self.args = args
        self.p_drop = drop_probability(args.loss, args.max_burst)
        self.run = 0
        self.counts = dict(received=0, dropped=0, duplicated=0, delayed=0, reordered=0,
                           sent=0)

    def fate(self):
        r = self.rng
        a = self.args
        drop_draw, dup_draw, dup_gap = r.random(), r.random(), r.uniform(0, DUP_SPREAD)
        delay_draw, delay = r.random(), r.uniform(0.05, max(0.05, a.max_delay))
        reorder_draw = r.random()
        self.counts["received"] += 1
        drop = drop_draw < self.p_drop and self.run < a.max_burst
        self.run = self.run + 1 if drop else 0
        if drop:
            self.counts["dropped"] += 1
            return None
        fate = dict(dup=dup_draw < a.dup, dup_gap=dup_gap,
                    delay=delay if delay_draw < a.delay else 0.0,
                    reorder=reorder_draw < a.reorder)
        for key, name in (("dup", "duplicated"), ("delay", "delayed"), ("reorder", "reordered")):
            if fate[key]:
                self.counts[name] += 1
        return fate


def request_id(data):
    try:
        return snmpagent.decode(data).get("req_id")
    except Exception:   # not an SNMP message: no id
        return None


class Relay:
    def __init__(self, args):
        self.args = args
        self.listen = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.listen.bind((args.listen, args.port))
        self.target = (args.target, args.target_port)
        self.upstream = {}   # client address -> its socket towards the agent
        self.client_of = {}  # socket -> client address
        self.timers = []     # heap of (due, seq, direction, sock, data, dest)
        self.held = {"up": [], "down": []}   # reordered datagrams waiting for the next one
        self.seq = 0
        self.schedules = {d: Schedule(args.seed, d, args) for d in ("up", "down")}
        self.latest_request = {}   # client -> id of its latest request
        self.delivered = {}        # client -> ids of the answers delivered to it
        self.answers = dict(stale=0, repeated=0)
        self.stop = False

    def later(self, due, direction, sock, data, dest):
        self.seq += 1
        heapq.heappush(self.timers, (due, self.seq, direction, sock, data, dest))

    def deliver(self, direction, sock, data, dest):
        try:
            sock.sendto(data, dest)
        except OSError:
            return
        self.schedules[direction].counts["sent"] += 1
        if direction != "down":
            return
        rid = request_id(data)
        seen = self.delivered.setdefault(dest, set())
        if rid != self.latest_request.get(dest):
            self.answers["stale"] += 1
        if rid in seen:
            self.answers["repeated"] += 1
        seen.add(rid)

    def emit(self, direction, sock, data, dest):
        self.deliver(direction, sock, data, dest)
        # A datagram held back for reordering leaves after this one.
        held, self.held[direction] = self.held[direction], []
        for _, h_sock, h_data, h_dest in held:
            self.later(time.monotonic(), direction + "!", h_sock, h_data, h_dest)

    def route(self, direction, sock, data, dest):
        fate = self.schedules[direction].fate()
        if fate is None:
            return
        now = time.monotonic()
        due = now + fate["delay"]
        if fate["reorder"]:
            self.held[direction].append((now + REORDER_HOLD, sock, data, dest))
        else:
            self.later(due, direction, sock, data, dest)
        if fate["dup"]:
            self.later(due + fate["dup_gap"], direction, sock, data, dest)

    def upstream_for(self, client):
        sock = self.upstream.get(client)
        if sock is None:
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sock.bind((self.args.listen, 0))
            self.upstream[client] = sock
            self.client_of[sock] = client
        return sock

    def run(self):
        end = time.monotonic() + self.args.lifetime
        while not self.stop:
            now = time.monotonic()
            if now >= end:
                break
            for direction in ("up", "down"):   # held too long: let it go
                keep = []
                for item in self.held[direction]:
                    if item[0] <= now:
                        self.later(now, direction + "!", *item[1:])
                    else:
                        keep.append(item)
                self.held[direction] = keep
            while self.timers and self.timers[0][0] <= now:
                _, _, direction, sock, data, dest = heapq.heappop(self.timers)
                if direction.endswith("!"):   # a released reordered datagram
                    self.deliver(direction[:-1], sock, data, dest)
                else:
                    self.emit(direction, sock, data, dest)
            wait = end - now
            if self.timers:
                wait = min(wait, self.timers[0][0] - now)
            for direction in ("up", "down"):
                for item in self.held[direction]:
                    wait = min(wait, item[0] - now)
            socks = [self.listen] + list(self.upstream.values())
            try:
                ready, _, _ = select.select(socks, [], [], max(0.0, min(wait, 0.5)))
            except InterruptedError:
                continue
            for sock in ready:
                try:
                    data, peer = sock.recvfrom(65535)
                except OSError:
                    continue
                if sock is self.listen:
                    self.latest_request[peer] = request_id(data)
                    self.route("up", self.upstream_for(peer), data, self.target)
                elif peer == self.target:
                    self.route("down", self.listen, data, self.client_of[sock])

    def stats(self):
        out = {d: s.counts for d, s in self.schedules.items()}
        out["answers"] = self.answers
        out["seed"] = self.args.seed
        out["drop_probability"] = self.schedules["up"].p_drop
        return out


def main():
    p = argparse.ArgumentParser(description="seeded lossy UDP relay")
    p.add_argument("--listen", required=True)
    p.add_argument("--port", type=int, default=161)
    p.add_argument("--target", required=True)
    p.add_argument("--target-port", type=int, default=161)
    p.add_argument("--seed", default="0")
    p.add_argument("--loss", type=float, default=0.0)
    p.add_argument("--max-burst", type=int, default=2)
    p.add_argument("--dup", type=float, default=0.0)
    p.add_argument("--delay", type=float, default=0.0)
    p.add_argument("--max-delay", type=float, default=1.5)
    p.add_argument("--reorder", type=float, default=0.0)
    p.add_argument("--lifetime", type=float, default=600)
    p.add_argument("--ready-file")
    p.add_argument("--stats")
    args = p.parse_args()

    relay = Relay(args)

    def on_signal(signum, frame):
        relay.stop = True

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    if args.ready_file:
        with open(args.ready_file, "w") as f:
            f.write("ready\n")
    else:
        print("ready", flush=True)
    relay.run()
    if args.stats:
        with open(args.stats, "w") as f:
            json.dump(relay.stats(), f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
