#!/usr/bin/python3
"""Trains the recogniser's network over direction maps and writes the
network file the service reads (engine/ours/network.h).

    /usr/bin/python3 training/train_network.py --train a,b,c --held-out DIR \
        --classes FILE --out lanjian-ours.network [--epochs N] [--seed N] [--init NETWORK] \
        [--layers C1,C2,HIDDEN]

--train names exported training chunks (lanjian-export-samples --set train,
one seed each): epoch e reads chunk e modulo their count, so later epochs see
fresh inks. --held-out is a folder of exported held-out sets (ho_<set>.u8 and
.labels), judged after every epoch. Needs Debian's python3-torch and numpy;
fixed seeds, two threads. After every epoch the state goes to a checkpoint
(OUT.ckpt): the same command started again resumes after the last finished
epoch. --init starts from an earlier network file (fine-tuning on new inks).
"""
import argparse
import glob
import math
import os
import struct
import sys
import time

import numpy as np
import torch
import torch.nn as nn

SIDE, CHANNELS, SCALE = 16, 8, 96.0
MAGIC, VERSION = b"LJNETWRK", 1
# The feature settings the service makes the maps with (NetworkInputParams).
GRID, CELLS, DIRECTIONS, IMAGINARY, BLUR, POWER = 32, 16, 8, 0.25, 1.0, 0.5
FEATURE_CODE_VERSION = 1  # kFeatureCodeVersion in engine/ours/features.h


class Net(nn.Module):
    def __init__(self, classes, c1, c2, hidden):
        super().__init__()
        # A network started from a file keeps its normalisations as the
        # identities the file's folded weights need (see read_network).
        self.frozen_norms = False
        self.conv1 = nn.Conv2d(CHANNELS, c1, 3, padding=1)
        self.bn1 = nn.BatchNorm2d(c1)
        self.conv2 = nn.Conv2d(c1, c2, 3, padding=1)
        self.bn2 = nn.BatchNorm2d(c2)
        self.dense1 = nn.Linear(c2 * (SIDE // 4) ** 2, hidden)
        self.bn3 = nn.BatchNorm1d(hidden)
        self.drop = nn.Dropout(0.2)
        self.dense2 = nn.Linear(hidden, classes)

    def train(self, mode=True):
        super().train(mode)
        if self.frozen_norms:
            for bn in (self.bn1, self.bn2, self.bn3):
                bn.eval()
                bn.requires_grad_(False)
        return self

    def forward(self, x):
        x = nn.functional.max_pool2d(torch.relu(self.bn1(self.conv1(x))), 2)
        x = nn.functional.max_pool2d(torch.relu(self.bn2(self.conv2(x))), 2)
        x = torch.relu(self.bn3(self.dense1(x.flatten(1))))
        return self.dense2(self.drop(x))


def load(prefix):
    x = np.fromfile(prefix + ".u8", dtype=np.uint8).reshape(-1, CHANNELS, SIDE, SIDE)
    y = np.fromfile(prefix + ".labels", dtype=np.int32).astype(np.int64)
    return x, y


def judge(net, sets):
    net.eval()
    out = []
    with torch.no_grad():
        for name, (x, y) in sets:
            logits = net(torch.from_numpy(x.astype(np.float32) / SCALE))
            top = logits.topk(10, dim=1).indices.numpy()
            top1 = (top[:, 0] == y).mean() * 100
            top10 = (top == y[:, None]).any(axis=1).mean() * 100
            out.append("%s %.1f/%.1f" % (name, top1, top10))
    net.train()
    return "  ".join(out)


def fold(conv_or_dense, bn):
    """Weights and bias with the batch normalisation that follows folded in."""
    scale = bn.weight.detach() / torch.sqrt(bn.running_var + bn.eps)
    w = conv_or_dense.weight.detach() * scale.reshape(-1, *([1] * (conv_or_dense.weight.dim() - 1)))
    b = (conv_or_dense.bias.detach() - bn.running_mean) * scale + bn.bias.detach()
    return w.reshape(w.shape[0], -1).numpy().astype("<f4"), b.numpy().astype("<f4")


def fnv1a64(data, h=0xCBF29CE484222325):
    for byte in data:
        h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def write_network(net, characters, path):
    w1, b1 = fold(net.conv1, net.bn1)
    w2, b2 = fold(net.conv2, net.bn2)
    w3, b3 = fold(net.dense1, net.bn3)
    w4 = net.dense2.weight.detach().numpy().astype("<f4")
    b4 = net.dense2.bias.detach().numpy().astype("<f4")
    payload = np.array([ord(c) for c in characters], dtype="<u4").tobytes()
    for part in (w1, b1, w2, b2, w3, b3, w4, b4):
        payload += np.ascontiguousarray(part).tobytes()
    head = struct.pack("<8sIIiiifffiiiiiiQ", MAGIC, VERSION, 80, GRID, CELLS, DIRECTIONS, IMAGINARY, BLUR, POWER,
                       w1.shape[0], w2.shape[0], w3.shape[0], len(characters), FEATURE_CODE_VERSION,
                       0,  # the values are 32-bit floats, not halves
                       len(payload))
    checksum = fnv1a64(payload, fnv1a64(head))
    with open(path, "wb") as f:
        f.write(head + struct.pack("<Q", checksum) + payload)


def read_network(path, net):
    """Loads a network file written by write_network into net, whose batch
    normalisations become identities (the file has them folded in)."""
    data = open(path, "rb").read()
    head = struct.unpack_from("<8sIIiiifffiiiiiiQ", data)
    if head[0] != MAGIC or head[1] != VERSION:
        sys.exit(f"{path} is not a network file of version {VERSION}")
    if head[14] != 0:
        sys.exit(f"{path} stores its values as half floats, as a model does; give the network file the training wrote")
    c1, c2, hidden, classes = head[9:13]
    if (c1, c2, hidden, classes) != (net.conv1.out_channels, net.conv2.out_channels, net.dense1.out_features,
                                     net.dense2.out_features):
        sys.exit(f"{path} has other layer sizes than the network being trained")
    at = 80 + 4 * classes
    with torch.no_grad():
        for layer, bn in ((net.conv1, net.bn1), (net.conv2, net.bn2), (net.dense1, net.bn3), (net.dense2, None)):
            n = layer.weight.numel()
            layer.weight.copy_(torch.from_numpy(np.frombuffer(data, "<f4", n, at).copy()).reshape(layer.weight.shape))
            at += 4 * n
            m = layer.bias.numel()
            layer.bias.copy_(torch.from_numpy(np.frombuffer(data, "<f4", m, at).copy()))
            at += 4 * m
            if bn is not None:
                bn.weight.fill_(1.0)
                bn.bias.zero_()
                bn.running_mean.zero_()
                bn.running_var.fill_(1.0 - bn.eps)
    net.frozen_norms = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--train", required=True, help="exported training chunks, comma-separated prefixes")
    parser.add_argument("--held-out", default="", help="folder of exported held-out sets")
    parser.add_argument("--classes", required=True, help="the class list, one character a line")
    parser.add_argument("--out", required=True)
    parser.add_argument("--epochs", type=int, default=4)
    parser.add_argument("--batch", type=int, default=256)
    parser.add_argument("--lr", type=float, default=0.002)
    parser.add_argument("--seed", type=int, default=20241212)
    parser.add_argument("--init", default="", help="start from this network file instead of random weights")
    parser.add_argument("--layers", default="48,96,256",
                        help="maps of the two convolutions and width of the hidden layer (default %(default)s)")
    parser.add_argument("--checkpoint", default="",
                        help="state after each epoch (default: OUT.ckpt); a run started again resumes from it")
    args = parser.parse_args()
    try:
        layers = [int(v) for v in args.layers.split(",")]
    except ValueError:
        layers = []
    if len(layers) != 3 or min(layers) < 1:
        parser.error("--layers wants three positive whole numbers, as in 48,96,256")
    checkpoint = args.checkpoint or args.out + ".ckpt"

    torch.manual_seed(args.seed)
    torch.set_num_threads(2)
    rng = np.random.default_rng(args.seed)
    characters = open(args.classes, encoding="utf-8").read().split("\n")[:-1]
    chunks = args.train.split(",")
    held = []
    if args.held_out:
        for prefix in sorted(glob.glob(os.path.join(args.held_out, "ho_*.u8"))):
            held.append((os.path.basename(prefix)[3:-3], load(prefix[:-3])))
    net = Net(len(characters), *layers)
    if args.init:
        read_network(args.init, net)
    net.train()
    opt = torch.optim.Adam([p for p in net.parameters() if p.requires_grad], lr=args.lr)
    loss_fn = nn.CrossEntropyLoss(label_smoothing=0.1)
    # Every chunk holds as many inks as the first (later ones may still be
    # being written when training starts).
    total_steps = args.epochs * (os.path.getsize(chunks[0] + ".labels") // 4 // args.batch)
    step, start, first_epoch = 0, time.time(), 0
    if os.path.exists(checkpoint):
        state = torch.load(checkpoint)
        net.load_state_dict(state["net"])
        opt.load_state_dict(state["opt"])
        rng.bit_generator.state = state["rng"]
        torch.set_rng_state(state["torch_rng"])
        step, first_epoch = state["step"], state["epoch"] + 1
        print("resuming after epoch %d from %s" % (state["epoch"], checkpoint), flush=True)
    for epoch in range(first_epoch, args.epochs):
        x, y = load(chunks[epoch % len(chunks)])
        order = rng.permutation(len(y))
        for b in range(len(y) // args.batch):
            pick = np.sort(order[b * args.batch:(b + 1) * args.batch])
            xb = torch.from_numpy(x[pick].astype(np.float32) / SCALE)
            yb = torch.from_numpy(y[pick])
            lr = args.lr * 0.5 * (1 + math.cos(math.pi * step / total_steps))
            for g in opt.param_groups:
                g["lr"] = lr
            loss = loss_fn(net(xb), yb)
            opt.zero_grad()
            loss.backward()
            opt.step()
            step += 1
            if step % 200 == 0:
                print("epoch %d step %d/%d loss %.3f lr %.5f %.0f s" % (epoch, step, total_steps, loss.item(), lr,
                                                                       time.time() - start), flush=True)
        print("epoch %d done, %.0f s: %s" % (epoch, time.time() - start, judge(net, held)), flush=True)
        net.eval()
        write_network(net, characters, args.out)
        net.train()
        # Written whole, then renamed: an interrupted run loses one epoch at most.
        torch.save({"net": net.state_dict(), "opt": opt.state_dict(), "rng": rng.bit_generator.state,
                    "torch_rng": torch.get_rng_state(), "step": step, "epoch": epoch}, checkpoint + ".part")
        os.replace(checkpoint + ".part", checkpoint)
    print("wrote", args.out)


if __name__ == "__main__":
    sys.exit(main())
