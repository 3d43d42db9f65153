#!/usr/bin/env python3
"""Writes a node-list set like a large network's: BBSLIST, CONNECT and SUBS
files for the network and its groups, in CR LF text. Deterministic, so every
run packs the same bytes.

usage: make_node_lists.py DIR [TOTAL_MEGABYTES] [FILE_COUNT]
       make_node_lists.py --network DIR NODES

The second form writes one network's bbslist.net and connect.net for the
nodes 1 to NODES, each with a connect line whose links stay among them and
whose costs are whole numbers: lists WWIV reads as meant, for the checker.
"""
import os
import random
import sys

WORDS = ("Board Castle Dragon Eagle Falcon Gate Harbor Island Jungle Knight Lighthouse "
         "Mountain Nexus Oasis Phoenix Quest River Shadow Tower Unicorn Valley Wizard "
         "Xanadu Yard Zephyr Silicon Modem Galaxy Station Outpost Haven Realm Empire "
         "Basement Attic Garage Cellar Midnight Thunder Crystal Neon Retro").split()
CITIES = ("Austin Boston Chicago Denver Fresno Houston Irvine Juneau Memphis Newark Omaha "
          "Phoenix Raleigh Seattle Tampa Toledo Tucson Wichita").split()
SPEEDS = ("2400", "9600", "14400", "16800", "19200", "28800", "33600", "57600")
FLAGS = ("", "", "<", ">", "!", "|", "$")


def bbslist_line(rng, node, longest_name=None):
    name = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))
    phone = "%03d-%03d-%04d" % (rng.randint(200, 999), rng.randint(200, 999), rng.randint(0, 9999))
    speed, flags = rng.choice(SPEEDS), rng.choice(FLAGS)
    full_name = ("%s BBS - %s" % (name, rng.choice(CITIES)))[:longest_name]
    return '@%-5d *%s  #%-5s %s"%s"\r\n' % (node, phone, speed, flags, full_name)


def connect_line(rng, node):
    links = sorted(rng.sample(range(1, 9999), rng.randint(1, 6)))
    return "@%d " % node + " ".join("%d=%.1f" % (n, rng.random() * 5) for n in links) + "\r\n"


def subs_line(rng, node):
    return "%-8s %-5d %s %s Discussion\r\n" % (
        "".join(rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ") for _ in range(rng.randint(3, 7))),
        node, rng.choice(WORDS), rng.choice(WORDS))


def network_lists(out, nodes):
    os.makedirs(out, exist_ok=True)
    rng = random.Random(30)
    bbslist = ["~1798088008\r\n"]
    connect = ["~1798088008\r\n"]
    for node in range(1, nodes + 1):
        # WWIV keeps 39 characters of a name.
        bbslist.append(bbslist_line(rng, node, 39))
        links = sorted(rng.sample(range(1, nodes + 1), min(nodes, rng.randint(1, 6))))
        connect.append("@%d " % node + " ".join("%d=%d" % (n, rng.randint(1, 5)) for n in links)
                       + "\r\n")
    for name, lines in (("bbslist.net", bbslist), ("connect.net", connect)):
        with open(os.path.join(out, name), "w", newline="") as f:
            f.write("".join(lines))


def main():
    if sys.argv[1] == "--network":
        network_lists(sys.argv[2], int(sys.argv[3]))
        return
    out = sys.argv[1]
    total = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 120
    os.makedirs(out, exist_ok=True)
    rng = random.Random(30)
    per_file = int(total * 1e6 / count)
    kinds = (("BBSLIST", bbslist_line), ("CONNECT", connect_line), ("SUBS", subs_line))
    for i in range(count):
        base, make_line = kinds[i % 3]
        group = i // 3
        ext = "NET" if group == 0 else str(group)
        lines = []
        size = 0
        node = rng.randint(1, 100)
        while size < per_file:
            line = make_line(rng, node)
            node += rng.randint(1, 7)
            lines.append(line)
            size += len(line)
        with open(os.path.join(out, "%s.%s" % (base, ext)), "w", newline="") as f:
            f.write("".join(lines))


if __name__ == "__main__":
    main()
