#!/usr/bin/env python3
"""Writes the game's low-poly models as glTF 2.0 files into scenes/models/.

Standard library only: every model is built here from convex pieces (boxes, prisms, cones, low
spheres, gems) with flat normals, so the facets read at a glance. The files are committed, so a
build never needs this script; run it after changing a model:

    python3 scripts/make_models.py            # writes scenes/models/*.gltf

Conventions (the engine's): +Y up, +Z forward, +X right, metres; a model's origin is where its
object stands. Triangles wind counter-clockwise seen from outside in the numbers themselves.
Parts in the material named "Paint" take the renderer's own material. Animation clips animate
node rotations and translations; locomotion clips ("Walk", "Run") run over one stride with
their time as the stride phase (0..1 s).
"""
import base64
import json
import math
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes", "models")


# ----------------------------------------------------------------------------------------------
# Geometry: convex pieces as polygons; orientation fixed outward from the piece's centre.

def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def scale(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalize(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


class Piece:
    """A convex solid: points and polygon faces (index lists), flat shaded."""

    def __init__(self, points, faces):
        self.points = points
        self.faces = faces

    def triangles(self):
        centre = scale(self.points[0], 0)
        for p in self.points:
            centre = add(centre, p)
        centre = scale(centre, 1 / len(self.points))
        out = []
        for face in self.faces:
            poly = [self.points[i] for i in face]
            mid = scale(poly[0], 0)
            for p in poly:
                mid = add(mid, p)
            mid = scale(mid, 1 / len(poly))
            n = cross(sub(poly[1], poly[0]), sub(poly[2], poly[0]))
            if dot(n, sub(mid, centre)) < 0:
                poly = poly[::-1]
            for k in range(1, len(poly) - 1):
                out.append((poly[0], poly[k], poly[k + 1]))
        return out


def rotate_point(p, axis, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    x, y, z = p
    if axis == "x":
        return (x, y * c - z * s, y * s + z * c)
    if axis == "y":
        return (x * c + z * s, y, -x * s + z * c)
    return (x * c - y * s, x * s + y * c, z)


def transformed(piece, at=(0, 0, 0), turn=None):
    pts = piece.points
    if turn:
        for axis, deg in turn:
            pts = [rotate_point(p, axis, deg) for p in pts]
    return Piece([add(p, at) for p in pts], piece.faces)


def box(size, at=(0, 0, 0), turn=None):
    sx, sy, sz = size[0] / 2, size[1] / 2, size[2] / 2
    pts = [(x, y, z) for x in (-sx, sx) for y in (-sy, sy) for z in (-sz, sz)]
    faces = [[0, 1, 3, 2], [4, 6, 7, 5], [0, 4, 5, 1], [2, 3, 7, 6], [0, 2, 6, 4], [1, 5, 7, 3]]
    return transformed(Piece(pts, faces), at, turn)


def frustum(r_bottom, r_top, height, sides=8, at=(0, 0, 0), turn=None, phase=0.0, squash=1.0):
    """A prism or truncated cone along Y, base at -height/2. squash scales Z (ovals)."""
    pts = []
    for y, r in ((-height / 2, r_bottom), (height / 2, r_top)):
        for i in range(sides):
            a = 2 * math.pi * (i + phase) / sides
            pts.append((r * math.cos(a), y, r * math.sin(a) * squash))
    faces = [list(range(sides)), list(range(sides, 2 * sides))]
    for i in range(sides):
        j = (i + 1) % sides
        faces.append([i, j, sides + j, sides + i])
    # A zero top radius leaves a degenerate cap: drop it (the sides meet at the tip).
    if r_top == 0:
        pts = pts[:sides] + [(0, height / 2, 0)]
        faces = [list(range(sides))] + [[i, (i + 1) % sides, sides] for i in range(sides)]
    return transformed(Piece(pts, faces), at, turn)


def cylinder(radius, height, sides=8, at=(0, 0, 0), turn=None, phase=0.0, squash=1.0):
    return frustum(radius, radius, height, sides, at, turn, phase, squash)


def sphere(radius, at=(0, 0, 0), rings=4, segments=8, sy=1.0, top_only=False):
    pts = [(0, -radius * sy, 0)] if not top_only else []
    lo = 1 if not top_only else rings // 2
    ring_list = []
    for r in range(lo, rings):
        phi = math.pi * r / rings - math.pi / 2
        ring = []
        for s in range(segments):
            a = 2 * math.pi * s / segments
            ring.append(len(pts))
            pts.append((radius * math.cos(phi) * math.cos(a), radius * math.sin(phi) * sy, radius * math.cos(phi) * math.sin(a)))
        ring_list.append(ring)
    pts.append((0, radius * sy, 0))
    top = len(pts) - 1
    faces = []
    if not top_only:
        first = ring_list[0]
        for s in range(segments):
            faces.append([0, first[(s + 1) % segments], first[s]])
    else:
        faces.append(list(ring_list[0]))
    for a, b in zip(ring_list, ring_list[1:]):
        for s in range(segments):
            t = (s + 1) % segments
            faces.append([a[s], a[t], b[t], b[s]])
    last = ring_list[-1]
    for s in range(segments):
        faces.append([last[s], last[(s + 1) % segments], top])
    return transformed(Piece(pts, faces), at)


def gem(radius, height, sides=8, at=(0, 0, 0)):
    """A brilliant cut: a table, a crown down to the girdle, a pavilion down to the culet."""
    table_r, crown_h = radius * 0.55, height * 0.32
    pts = []
    for i in range(sides):
        a = 2 * math.pi * (i + 0.5) / sides
        pts.append((table_r * math.cos(a), crown_h, table_r * math.sin(a)))
    for i in range(sides):
        a = 2 * math.pi * i / sides
        pts.append((radius * math.cos(a), 0, radius * math.sin(a)))
    pts.append((0, crown_h - height, 0))
    culet = len(pts) - 1
    faces = [list(range(sides))]
    for i in range(sides):
        j = (i + 1) % sides
        faces.append([sides + i, sides + j, i])   # crown triangles up
        faces.append([i, (i - 1) % sides, sides + i])
        faces.append([sides + i, sides + j, culet])
    return transformed(Piece(pts, faces), at)


def shard(length, width, at=(0, 0, 0), turn=None):
    """A pointed wedge: a flat splinter of the cut material."""
    pts = [(-width / 2, 0, -length / 2), (width / 2, 0, -length / 2), (-width / 2, width * 0.35, -length / 2),
           (width / 2, width * 0.35, -length / 2), (0, 0.0, length / 2), (0, width * 0.2, length / 2)]
    faces = [[0, 1, 3, 2], [0, 4, 1], [2, 3, 5], [0, 2, 5, 4], [1, 4, 5, 3]]
    return transformed(Piece(pts, faces), at, turn)


# ----------------------------------------------------------------------------------------------
# The file: nodes with parts, materials, clips.

class Material:
    def __init__(self, name, color, emission=(0, 0, 0), smoothness=0.2):
        self.name, self.color, self.emission, self.smoothness = name, color, emission, smoothness


class Node:
    def __init__(self, name, at=(0, 0, 0), parts=None, children=None, rotation=None):
        self.name = name
        self.at = at
        self.rotation = rotation  # (x, y, z, w) or None
        self.parts = parts or []  # (material name, [pieces])
        self.children = children or []


def srgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) / 255 for i in (1, 3, 5))


def quat_euler(x=0.0, y=0.0, z=0.0):
    """The engine's order: Z, then X, then Y (q = qy * qx * qz), degrees; returned as xyzw."""
    def axis(ax, deg):
        h = math.radians(deg) / 2
        s = math.sin(h)
        return {"x": (s, 0, 0, math.cos(h)), "y": (0, s, 0, math.cos(h)), "z": (0, 0, s, math.cos(h))}[ax]

    def mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)
    return mul(mul(axis("y", y), axis("x", x)), axis("z", z))


class Writer:
    def __init__(self):
        self.blob = bytearray()
        self.views, self.accessors = [], []

    def _view(self, data, target=None):
        while len(self.blob) % 4:
            self.blob.append(0)
        view = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.blob.extend(data)
        self.views.append(view)
        return len(self.views) - 1

    def floats(self, rows, kind, target=None, bounds=False):
        width = len(rows[0])
        data = b"".join(struct.pack("<%df" % width, *r) for r in rows)
        acc = {"bufferView": self._view(data, target), "componentType": 5126, "count": len(rows), "type": kind}
        if bounds:
            acc["min"] = [min(r[i] for r in rows) for i in range(width)]
            acc["max"] = [max(r[i] for r in rows) for i in range(width)]
        self.accessors.append(acc)
        return len(self.accessors) - 1

    def indices(self, values):
        big = max(values) > 65535
        data = struct.pack("<%d%s" % (len(values), "I" if big else "H"), *values)
        self.accessors.append({"bufferView": self._view(data, 34963), "componentType": 5125 if big else 5123,
                               "count": len(values), "type": "SCALAR"})
        return len(self.accessors) - 1


def r6(v):
    return [round(x, 6) for x in v]


def write_model(file_name, root, materials, clips=None):
    w = Writer()
    mat_index = {m.name: i for i, m in enumerate(materials)}
    gl_materials = [{"name": m.name, "pbrMetallicRoughness": {"baseColorFactor": r6(list(m.color) + [1.0]),
                                                              "metallicFactor": 0.0,
                                                              "roughnessFactor": round(1 - m.smoothness, 4)},
                     **({"emissiveFactor": r6(m.emission)} if any(m.emission) else {})} for m in materials]
    nodes, meshes, node_index = [], [], {}

    def emit(node):
        i = len(nodes)
        node_index[node.name] = i
        entry = {"name": node.name}
        if any(node.at):
            entry["translation"] = r6(node.at)
        if node.rotation:
            entry["rotation"] = r6(node.rotation)
        nodes.append(entry)
        if node.parts:
            prims = []
            for material, pieces in node.parts:
                positions, normals = [], []
                for piece in pieces:
                    for a, b, c in piece.triangles():
                        n = normalize(cross(sub(b, a), sub(c, a)))
                        for p in (a, b, c):
                            positions.append(tuple(round(x, 5) for x in p))
                            normals.append(tuple(round(x, 5) for x in n))
                pos = w.floats(positions, "VEC3", 34962, bounds=True)
                nor = w.floats(normals, "VEC3", 34962)
                idx = w.indices(list(range(len(positions))))
                prims.append({"attributes": {"POSITION": pos, "NORMAL": nor}, "indices": idx,
                              "material": mat_index[material], "mode": 4})
            meshes.append({"name": node.name, "primitives": prims})
            entry["mesh"] = len(meshes) - 1
        kids = [emit(child) for child in node.children]
        if kids:
            entry["children"] = kids
        return i

    emit(root)
    animations = []
    for clip_name, channels in (clips or {}).items():
        samplers, gl_channels = [], []
        for (node_name, path), keys in channels.items():
            times = [(t,) for t, _ in keys]
            values = [tuple(v) for _, v in keys]
            inp = w.floats(times, "SCALAR", bounds=True)
            out = w.floats(values, "VEC4" if path == "rotation" else "VEC3")
            samplers.append({"input": inp, "output": out, "interpolation": "LINEAR"})
            gl_channels.append({"sampler": len(samplers) - 1, "target": {"node": node_index[node_name], "path": path}})
        animations.append({"name": clip_name, "samplers": samplers, "channels": gl_channels})
    doc = {
        "asset": {"version": "2.0", "generator": "forgeline scripts/make_models.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": nodes, "meshes": meshes, "materials": gl_materials,
        "accessors": w.accessors, "bufferViews": w.views,
        "buffers": [{"byteLength": len(w.blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(w.blob)).decode()}],
    }
    if animations:
        doc["animations"] = animations
    path = os.path.join(OUT, file_name)
    with open(path, "w") as f:
        json.dump(doc, f, separators=(",", ":"))
        f.write("\n")
    return path


# ----------------------------------------------------------------------------------------------
# The worker: a chunky figure on rigid parts, with its clips.

LEG = 0.92      # hip to sole, metres
HIP_Y = 0.92


def worker_materials():
    return [Material("Paint", srgb("#ff8a1f"), smoothness=0.25), Material("Skin", srgb("#f2c29b"), smoothness=0.2),
            Material("Pants", srgb("#2f4f9e"), smoothness=0.15), Material("Hat", srgb("#ffd21a"), smoothness=0.6),
            Material("Boots", srgb("#4a3426"), smoothness=0.1), Material("Dark", srgb("#1d1f26"), smoothness=0.4),
            Material("Stripe", srgb("#e8f0f2"), (0.12, 0.12, 0.1), smoothness=0.5),
            Material("Gloves", srgb("#f4f1e6"), smoothness=0.2)]


def arm(side):
    x = 0.31 * side
    return Node("Shoulder" + ("L" if side < 0 else "R"), (x, 0.44, 0), [
        ("Paint", [sphere(0.1, (0, -0.02, 0), rings=4, segments=8), cylinder(0.085, 0.26, 8, (0, -0.14, 0))])], [
        Node("Elbow" + ("L" if side < 0 else "R"), (0, -0.27, 0), [
            ("Skin", [cylinder(0.07, 0.22, 8, (0, -0.11, 0))]),
            ("Gloves", [sphere(0.085, (0, -0.27, 0.01), rings=4, segments=8, sy=1.1)])])])


def leg(side):
    return Node("Hip" + ("L" if side < 0 else "R"), (0.13 * side, 0, 0), [
        ("Pants", [cylinder(0.11, 0.44, 8, (0, -0.2, 0))])], [
        Node("Knee" + ("L" if side < 0 else "R"), (0, -0.42, 0), [
            ("Pants", [cylinder(0.095, 0.36, 8, (0, -0.18, 0))]),
            ("Boots", [box((0.19, 0.12, 0.3), (0, -0.44, 0.045)), box((0.17, 0.05, 0.1), (0, -0.405, 0.17))])])])


def worker():
    head = Node("Head", (0, 0.56, 0), [
        ("Skin", [sphere(0.2, (0, 0.2, 0), rings=5, segments=10, sy=1.05), box((0.06, 0.07, 0.06), (0, 0.17, 0.2))]),
        ("Dark", [box((0.05, 0.07, 0.03), (-0.075, 0.23, 0.185)), box((0.05, 0.07, 0.03), (0.075, 0.23, 0.185)),
                  box((0.1, 0.025, 0.03), (0, 0.1, 0.19))]),
        ("Hat", [sphere(0.225, (0, 0.25, 0), rings=6, segments=10, sy=0.85, top_only=True),
                 cylinder(0.29, 0.04, 12, (0, 0.26, 0.03), squash=1.05),
                 box((0.05, 0.06, 0.42), (0, 0.44, 0))])])
    torso = Node("Torso", (0, 0.1, 0), [
        ("Paint", [frustum(0.24, 0.28, 0.52, 8, (0, 0.27, 0), phase=0.5, squash=0.62)]),
        ("Stripe", [frustum(0.245, 0.262, 0.06, 8, (0, 0.2, 0), phase=0.5, squash=0.64)]),
        ("Dark", [cylinder(0.2, 0.08, 8, (0, 0.02, 0), phase=0.5, squash=0.7)])],
        [head, arm(-1), arm(1)])
    body = Node("Body", (0, HIP_Y, 0), [("Pants", [frustum(0.2, 0.21, 0.18, 8, (0, 0.0, 0), phase=0.5, squash=0.7)])],
                [torso, leg(-1), leg(1)])
    return Node("Worker", (0, 0, 0), [], [body])


def keys(n, f):
    """n + 1 keys over 0..1 s of f(t)."""
    return [(i / n, f(i / n)) for i in range(n + 1)]


def rot_x(deg):
    return quat_euler(x=deg)


STRIDE = 2.0    # metres per locomotion cycle (two steps); the walk rigs' strideLength


def leg_angle(phase, amplitude):
    """Degrees of one leg (positive: the foot behind the hip) and its knee fold (0..1). Stance is
    the first half: the planted foot moves back under the hip at a constant speed, half a stride
    in half a cycle, so it keeps pace with the ground. The swing (a cubic from +amplitude to
    -amplitude) ends moving back at that same speed, so the foot lands without skidding; the
    knee folds over most of the swing and is straight again just before the foot comes down."""
    a = math.radians(amplitude)
    phase %= 1.0
    if phase < 0.5:
        return math.degrees(math.asin(math.sin(a) * (4 * phase - 1))), 0.0
    u = (phase - 0.5) / 0.5
    fold = math.sin(math.pi * u / 0.8) if u < 0.8 else 0.0
    return amplitude * (8 * u ** 3 - 12 * u ** 2 + 2 * u + 1), fold


# The stance foot travels 2 LEG sin(amplitude) over half a stride.
LEG_SWING = math.degrees(math.asin(STRIDE / 4 / LEG))


def locomotion(arm_swing, knee, elbow, lean, bounce):
    """One stride over 0..1 s: the left foot is planted first. Angles in degrees."""
    def leg(side_phase):
        return lambda t: leg_angle(t + side_phase, LEG_SWING)

    def hip(side_phase):
        return lambda t: rot_x(leg(side_phase)(t)[0])

    def knee_of(side_phase):
        return lambda t: rot_x(6 + knee * leg(side_phase)(t)[1])

    def shoulder(side, side_phase):
        # Each arm swings against its own side's leg.
        return lambda t: quat_euler(x=-arm_swing * leg(side_phase)(t)[0] / LEG_SWING, z=side * 7)

    def body_at(t):
        # The hips ride at LEG * cos(planted leg's angle), so the planted foot stays on the floor;
        # the bounce lifts them mid-step.
        planted = leg(0.0)(t)[0] if (t % 1.0) < 0.5 else leg(0.5)(t)[0]
        mid = math.sin(2 * math.pi * t) ** 2
        return (0, HIP_Y - LEG * (1 - math.cos(math.radians(planted))) + bounce * mid, 0)

    n = 24
    return {
        ("Body", "translation"): keys(n, body_at),
        ("Torso", "rotation"): keys(n, lambda t: quat_euler(x=lean, y=5 * math.sin(2 * math.pi * t))),
        ("HipL", "rotation"): keys(n, hip(0.0)), ("HipR", "rotation"): keys(n, hip(0.5)),
        ("KneeL", "rotation"): keys(n, knee_of(0.0)), ("KneeR", "rotation"): keys(n, knee_of(0.5)),
        ("ShoulderL", "rotation"): keys(n, shoulder(-1, 0.0)), ("ShoulderR", "rotation"): keys(n, shoulder(1, 0.5)),
        ("ElbowL", "rotation"): keys(n, lambda t: rot_x(-elbow)), ("ElbowR", "rotation"): keys(n, lambda t: rot_x(-elbow)),
        ("Head", "rotation"): keys(n, lambda t: rot_x(-lean * 0.6)),
    }


def idle():
    two_pi = 2 * math.pi
    n = 8
    return {
        ("Body", "translation"): keys(n, lambda t: (0, HIP_Y - 0.012 * (1 - math.cos(two_pi * t / 2)), 0)),
        ("Torso", "rotation"): keys(n, lambda t: rot_x(1.5 * math.sin(two_pi * t / 2))),
        ("Head", "rotation"): keys(n, lambda t: quat_euler(x=-2 * math.sin(two_pi * t / 2), y=6 * math.sin(two_pi * t / 2))),
        ("ShoulderL", "rotation"): keys(n, lambda t: quat_euler(x=2 * math.sin(two_pi * t / 2), z=-5)),
        ("ShoulderR", "rotation"): keys(n, lambda t: quat_euler(x=2 * math.sin(two_pi * t / 2), z=5)),
        ("ElbowL", "rotation"): keys(n, lambda t: rot_x(-10)), ("ElbowR", "rotation"): keys(n, lambda t: rot_x(-10)),
        ("HipL", "rotation"): keys(n, lambda t: rot_x(0)), ("HipR", "rotation"): keys(n, lambda t: rot_x(0)),
        ("KneeL", "rotation"): keys(n, lambda t: rot_x(2)), ("KneeR", "rotation"): keys(n, lambda t: rot_x(2)),
    }


def scaled_time(channels, seconds):
    return {k: [(t * seconds, v) for t, v in ks] for k, ks in channels.items()}


def carry():
    # Layered over the walk: hands on the shoulder straps of the load on the back.
    return {
        ("ShoulderL", "rotation"): keys(1, lambda t: quat_euler(x=-28, z=-14)),
        ("ShoulderR", "rotation"): keys(1, lambda t: quat_euler(x=-28, z=14)),
        ("ElbowL", "rotation"): keys(1, lambda t: quat_euler(x=-112, y=20)),
        ("ElbowR", "rotation"): keys(1, lambda t: quat_euler(x=-112, y=-20)),
    }


def crank(seconds, reach, circle, crouch):
    """Both hands turn a crank in front of the chest: shoulders and elbows trace a circle."""
    two_pi = 2 * math.pi
    n = 12
    ch = {
        ("Body", "translation"): keys(n, lambda t: (0, HIP_Y - crouch - 0.015 * math.sin(two_pi * t), 0)),
        ("Torso", "rotation"): keys(n, lambda t: quat_euler(x=10 + 4 * math.sin(two_pi * t))),
        ("Head", "rotation"): keys(n, lambda t: rot_x(-6)),
        ("HipL", "rotation"): keys(n, lambda t: quat_euler(x=-16, z=-4)),
        ("HipR", "rotation"): keys(n, lambda t: quat_euler(x=6, z=4)),
        ("KneeL", "rotation"): keys(n, lambda t: rot_x(26)), ("KneeR", "rotation"): keys(n, lambda t: rot_x(14)),
        ("ShoulderL", "rotation"): keys(n, lambda t: quat_euler(x=-reach + circle * math.sin(two_pi * t), z=10)),
        ("ShoulderR", "rotation"): keys(n, lambda t: quat_euler(x=-reach + circle * math.sin(two_pi * t), z=-10)),
        ("ElbowL", "rotation"): keys(n, lambda t: quat_euler(x=-40 + circle * math.cos(two_pi * t), y=-25)),
        ("ElbowR", "rotation"): keys(n, lambda t: quat_euler(x=-40 + circle * math.cos(two_pi * t), y=25)),
    }
    return scaled_time(ch, seconds)


def typing():
    """At a panel computer: hands on a keyboard at waist height, tapping in turn."""
    n = 8
    return scaled_time({
        ("Torso", "rotation"): keys(n, lambda t: rot_x(8)),
        ("Head", "rotation"): keys(n, lambda t: rot_x(12)),
        ("ShoulderL", "rotation"): keys(n, lambda t: quat_euler(x=-38 - 6 * math.sin(4 * math.pi * t), z=8)),
        ("ShoulderR", "rotation"): keys(n, lambda t: quat_euler(x=-38 + 6 * math.sin(4 * math.pi * t), z=-8)),
        ("ElbowL", "rotation"): keys(n, lambda t: quat_euler(x=-62, y=-20)),
        ("ElbowR", "rotation"): keys(n, lambda t: quat_euler(x=-62, y=20)),
        ("HipL", "rotation"): keys(n, lambda t: rot_x(0)), ("HipR", "rotation"): keys(n, lambda t: rot_x(0)),
        ("KneeL", "rotation"): keys(n, lambda t: rot_x(3)), ("KneeR", "rotation"): keys(n, lambda t: rot_x(3)),
    }, 1.0)


def worker_clips():
    return {
        "Idle": scaled_time(idle(), 2.0),
        "Walk": locomotion(arm_swing=26, knee=50, elbow=22, lean=4, bounce=0.0),
        "Run": locomotion(arm_swing=50, knee=95, elbow=80, lean=12, bounce=0.03),
        "Carry": carry(),
        "Charging": crank(1.0, reach=62, circle=14, crouch=0.05),
        "KolCevirme": crank(0.6, reach=66, circle=26, crouch=0.07),
        "Panel": typing(),
    }


# ----------------------------------------------------------------------------------------------
# Items. Each prefab keeps its object's scale (game code and the stored dumps see it), so an
# item model is authored in metres and written divided by that scale ("fit"): drawn through the
# prefab's scale, it comes out in metres again.

def slab(bottom, top, height, at=(0, 0, 0)):
    """A four-sided frustum: bottom and top (x, z) sizes, e.g. an ingot."""
    bx, bz = bottom[0] / 2, bottom[1] / 2
    tx, tz = top[0] / 2, top[1] / 2
    h = height / 2
    pts = [(-bx, -h, -bz), (bx, -h, -bz), (bx, -h, bz), (-bx, -h, bz),
           (-tx, h, -tz), (tx, h, -tz), (tx, h, tz), (-tx, h, tz)]
    faces = [[0, 1, 2, 3], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]
    return transformed(Piece(pts, faces), at)


def fitted(node, fit):
    def walk(n):
        n.parts = [(m, [Piece([(p[0] / fit[0], p[1] / fit[1], p[2] / fit[2]) for p in piece.points], piece.faces)
                        for piece in pieces]) for m, pieces in n.parts]
        for c in n.children:
            walk(c)
    walk(node)
    return node


def wood_log():
    logs, ends = [], []
    for z, y, r in ((-0.125, 0.0, 0.088), (0.125, 0.0, 0.088)):
        logs.append(cylinder(r, 0.84, 7, (0, y, z), turn=[("z", 90)], phase=0.25))
        for x in (-0.425, 0.425):
            ends.append(cylinder(r * 0.82, 0.012, 7, (x, y, z), turn=[("z", 90)], phase=0.25))
    knots = [box((0.05, 0.03, 0.05), (0.15, 0.085, -0.125)), box((0.06, 0.03, 0.05), (-0.22, 0.085, 0.125))]
    return fitted(Node("WoodLog", parts=[("Paint", logs + knots), ("WoodEnd", ends)]), (0.9, 0.18, 0.5))


WOOD_MATERIALS = [Material("Paint", srgb("#8b4a26"), smoothness=0.1), Material("WoodEnd", srgb("#e8bd7e"), smoothness=0.1)]


def iron_ingot():
    return fitted(Node("IronIngot", parts=[
        ("Paint", [slab((0.78, 0.38), (0.6, 0.24), 0.15)]),
        ("Stamp", [box((0.2, 0.012, 0.08), (0, 0.078, 0))])]), (0.8, 0.16, 0.4))


IRON_MATERIALS = [Material("Paint", srgb("#a4aeb9"), smoothness=0.75), Material("Stamp", srgb("#6f7a86"), smoothness=0.5)]


def diamond_gem():
    return fitted(Node("DiamondGem", parts=[("Paint", [gem(0.2, 0.26, 8, (0, 0.04, 0))])]), (0.4, 0.18, 0.4))


GEM_MATERIALS = [Material("Paint", srgb("#7fdbff"), (0.05, 0.12, 0.16), smoothness=0.95)]


def planks():
    return fitted(Node("Planks", parts=[("Paint", [box((0.44, 0.035, 0.13), (0, -0.018, -0.072)),
                                                    box((0.44, 0.035, 0.13), (0, -0.018, 0.072)),
                                                    box((0.42, 0.035, 0.13), (0.01, 0.018, 0.0), turn=[("y", 6)])])]),
                  (0.45, 0.08, 0.3))


def plate():
    rivets = [cylinder(0.018, 0.012, 6, (x, 0.024, z)) for x in (-0.18, 0.18) for z in (-0.1, 0.1)]
    return fitted(Node("Plate", parts=[("Paint", [slab((0.44, 0.29), (0.4, 0.25), 0.04, (0, 0, 0))]),
                                       ("Rivet", rivets)]), (0.45, 0.08, 0.3))


PLATE_MATERIALS = [Material("Paint", srgb("#c0c8d0"), smoothness=0.7), Material("Rivet", srgb("#7c8894"), smoothness=0.6)]


def shards():
    return fitted(Node("Shards", parts=[("Paint", [shard(0.34, 0.12, (-0.08, -0.035, -0.06), turn=[("y", 20)]),
                                                    shard(0.3, 0.11, (0.09, -0.035, 0.05), turn=[("y", -30)]),
                                                    shard(0.22, 0.09, (0.0, 0.005, 0.0), turn=[("y", 75)])])]),
                  (0.45, 0.08, 0.3))


def note_bundle(width, height, thick, at=(0, 0, 0), upright=True):
    """A bundle of notes with a paper band: upright (faces along Z) or lying (faces up)."""
    if upright:
        notes = box((width, height, thick), at)
        band = box((width * 0.16, height + 0.012, thick + 0.012), at)
        prints = [box((width * 0.62, height * 0.56, thick + 0.006), at)]
        emblem = [cylinder(height * 0.16, thick + 0.01, 8, add(at, (width * 0.3, 0, 0)), turn=[("x", 90)])]
    else:
        notes = box((width, thick, height), at)
        band = box((width * 0.16, thick + 0.012, height + 0.012), at)
        prints = [box((width * 0.62, thick + 0.006, height * 0.56), at)]
        emblem = [cylinder(height * 0.16, thick + 0.01, 8, add(at, (width * 0.3, 0, 0)))]
    return notes, band, prints, emblem


def money_note():
    notes, band, prints, emblem = note_bundle(0.58, 0.28, 0.04)
    return fitted(Node("Banknotes", parts=[("Paint", [notes]), ("Band", [band]), ("Print", prints + emblem)]),
                  (0.6, 0.3, 0.04))


NOTE_MATERIALS = [Material("Paint", srgb("#3fa34d"), smoothness=0.15), Material("Band", srgb("#f3e9c6"), smoothness=0.1),
                  Material("Print", srgb("#2a7a37"), smoothness=0.15), Material("Gold", srgb("#ffc83a"), (0.12, 0.08, 0.0), 0.8)]


def money_stack():
    paint, band, gold = [], [], []
    layers = ((-0.11, [(-0.19, -0.12), (0.19, -0.12), (-0.19, 0.12), (0.19, 0.12)]),
              (-0.03, [(-0.19, 0.0), (0.19, 0.0)]), (0.05, [(0.0, 0.0)]))
    # Seen from the game's camera a pickup is a few dozen pixels wide: the bundles' printed
    # faces would be a pixel or two, so the stack leaves them out.
    for y, spots in layers:
        for x, z in spots:
            n, b, _, _ = note_bundle(0.36, 0.22, 0.075, (x, y, z), upright=False)
            paint.append(n)
            band.append(b)
    # Piles of three or two coins, each pile one piece: the coins' seams are too thin to see.
    for i, (x, z) in enumerate(((-0.3, 0.2), (0.28, -0.2), (0.33, 0.18), (-0.32, -0.19))):
        coins = 3 - i % 2
        gold.append(cylinder(0.065, 0.024 * coins - 0.002, 6, (x, -0.152 + 0.012 * coins, z)))
    return fitted(Node("MoneyStack", parts=[("Paint", paint), ("Band", band), ("Gold", gold)]),
                  (0.8, 0.3, 0.5))


# ----------------------------------------------------------------------------------------------
# The dummy: a mannequin in five slots (the welding arms fill each with a piece's material: its
# "Paint"), joints in a fixed dark grey. Each part keeps its object's scale, as the items do.

DUMMY_MATERIALS = [Material("Paint", srgb("#d9d4cc"), smoothness=0.35), Material("Joint", srgb("#46505f"), smoothness=0.5)]


def mannequin_torso():
    return fitted(Node("Torso", parts=[
        ("Paint", [frustum(0.19, 0.245, 0.34, 8, (0, 0.1, 0), phase=0.5, squash=0.62),
                   frustum(0.15, 0.19, 0.24, 8, (0, -0.19, 0), phase=0.5, squash=0.66)]),
        ("Joint", [sphere(0.075, (-0.25, 0.22, 0)), sphere(0.075, (0.25, 0.22, 0)),
                   cylinder(0.055, 0.2, 8, (0, 0.36, 0)), cylinder(0.13, 0.05, 8, (0, -0.31, 0), squash=0.7)])]),
        (0.5, 0.33, 0.3))


def mannequin_head():
    return fitted(Node("Head", parts=[("Paint", [sphere(0.17, (0, 0.01, 0), rings=6, segments=10, sy=1.16)])]),
                  (0.34, 0.34, 0.34))


def mannequin_arm():
    return fitted(Node("Arm", parts=[
        ("Paint", [cylinder(0.058, 0.26, 8, (0, 0.15, 0)), cylinder(0.05, 0.24, 8, (0, -0.13, 0))]),
        ("Joint", [sphere(0.062, (0, 0.0, 0)), sphere(0.06, (0, -0.29, 0), sy=1.2)])]), (0.14, 0.3, 0.14))


def mannequin_legs():
    paint, joint = [frustum(0.17, 0.19, 0.1, 8, (0, 0.4, 0), phase=0.5, squash=0.68)], []
    for x in (-0.1, 0.1):
        paint += [cylinder(0.078, 0.4, 8, (x, 0.19, 0)), cylinder(0.066, 0.36, 8, (x, -0.22, 0))]
        joint += [sphere(0.07, (x, -0.01, 0)), box((0.12, 0.06, 0.2), (x, -0.42, 0.03))]
    return fitted(Node("Legs", parts=[("Paint", paint), ("Joint", joint)]), (0.4, 0.9, 0.25))


# ----------------------------------------------------------------------------------------------
# A visitor's face, on the -Z side of a head sphere of diameter 1 (the visitors look at the
# show platform, towards the camera).

FACE_MATERIALS = [Material("Eye", srgb("#1d1f26"), smoothness=0.6), Material("Cheek", srgb("#f08a8a"), smoothness=0.1),
                  Material("Mouth", srgb("#8c2a2a"), smoothness=0.2)]


def on_head(x, y, lift=0.01):
    return (x, y, -math.sqrt(max(0.0, 0.25 - x * x - y * y)) - lift)


def face():
    eyes = [sphere(0.055, on_head(x, 0.07, -0.01), rings=4, segments=8, sy=1.35) for x in (-0.15, 0.15)]
    cheeks = [cylinder(0.06, 0.01, 8, on_head(x, -0.06, 0.0), turn=[("x", 90)]) for x in (-0.25, 0.25)]
    mouth = []
    for i in range(7):
        t = (i - 3) / 3
        x, y = 0.13 * t, -0.14 + 0.045 * t * t
        mouth.append(box((0.05, 0.028, 0.03), on_head(x, y, 0.0), turn=[("z", 25 * t)]))
    return Node("Face", parts=[("Eye", eyes), ("Cheek", cheeks), ("Mouth", mouth)])


# ----------------------------------------------------------------------------------------------
# Machines: the arms' pedestals, the conveyor belts and the baskets, fitted to their objects.

MACHINE_MATERIALS = [Material("Paint", srgb("#3b4250"), smoothness=0.4), Material("Hazard", srgb("#ffc61a"), smoothness=0.3),
                     Material("Dark", srgb("#23272f"), smoothness=0.3), Material("Steel", srgb("#aab4c0"), smoothness=0.7),
                     Material("Belt", srgb("#2b2e33"), smoothness=0.1), Material("Crate", srgb("#c98b47"), smoothness=0.15)]


def pedestal():
    stripes = [frustum(0.41, 0.41, 0.06, 12, (0, y, 0)) for y in (-0.3, -0.14)]
    return fitted(Node("Pedestal", parts=[
        ("Paint", [cylinder(0.34, 1.0, 12, (0, 0.05, 0))]),
        ("Dark", [cylinder(0.45, 0.1, 12, (0, -0.55, 0)), cylinder(0.38, 0.08, 12, (0, 0.56, 0))]),
        ("Hazard", stripes)]), (0.8, 1.2, 0.8))


def conveyor():
    rollers = [cylinder(0.05, 0.74, 8, (0, -0.02, z), turn=[("z", 90)]) for z in (-1.45, 1.45)]
    legs = [box((0.08, 0.9, 0.08), (x, -0.5, z)) for x in (-0.34, 0.34) for z in (-1.3, 0.0, 1.3)]
    return fitted(Node("Conveyor", parts=[
        ("Belt", [box((0.6, 0.06, 2.9), (0, 0.0, 0))]),
        ("Steel", rollers + [box((0.06, 0.12, 3.0), (x, 0.01, 0)) for x in (-0.34, 0.34)]),
        ("Paint", legs),
        ("Hazard", [box((0.07, 0.02, 0.4), (x, 0.075, z)) for x in (-0.34, 0.34) for z in (-1.0, 0.0, 1.0)])]),
        (0.7, 0.1, 3.0))


def basket():
    slats = []
    for y in (0.1, 0.24):
        slats += [box((0.9, 0.1, 0.05), (0, y, z)) for z in (-0.43, 0.43)]
        slats += [box((0.05, 0.1, 0.9), (x, y, 0)) for x in (-0.43, 0.43)]
    posts = [box((0.08, 0.34, 0.08), (x, 0.15, z)) for x in (-0.42, 0.42) for z in (-0.42, 0.42)]
    return fitted(Node("Basket", parts=[("Crate", slats + [box((0.9, 0.06, 0.9), (0, 0.0, 0))]), ("Dark", posts)]),
                  (0.9, 0.1, 0.9))


def arm_icon():
    """What an arm zone unlocks: a pedestal and a two-part arm with a claw, about 1.6 m tall."""
    return Node("ArmIcon", parts=[("Paint", [
        cylinder(0.28, 0.7, 10, (0, 0.35, 0)), sphere(0.16, (0, 0.74, 0)),
        box((0.14, 0.7, 0.14), (0, 0.95, 0.25), turn=[("x", 40)]),
        box((0.12, 0.6, 0.12), (0, 1.3, 0.65), turn=[("x", 115)]),
        box((0.3, 0.08, 0.1), (0, 1.15, 0.95)), box((0.06, 0.22, 0.06), (-0.12, 1.03, 0.95)),
        box((0.06, 0.22, 0.06), (0.12, 1.03, 0.95))])])


def dummy_icon():
    """What a show platform zone unlocks: a mannequin on a round stage."""
    return Node("DummyIcon", parts=[("Paint", [
        cylinder(0.6, 0.16, 12, (0, 0.08, 0)), box((0.36, 0.62, 0.22), (0, 0.5, 0)),
        frustum(0.2, 0.26, 0.5, 8, (0, 1.05, 0), phase=0.5, squash=0.6), sphere(0.17, (0, 1.5, 0), sy=1.15),
        cylinder(0.05, 0.48, 6, (-0.33, 1.0, 0), turn=[("z", -12)]), cylinder(0.05, 0.48, 6, (0.33, 1.0, 0), turn=[("z", 12)])])])


def factory_icon():
    """What the second production set's zone unlocks: a small factory hall with a chimney."""
    return Node("FactoryIcon", parts=[("Paint", [
        box((1.4, 0.6, 0.8), (0, 0.3, 0)), slab((1.4, 0.8), (1.4, 0.1), 0.3, (0, 0.75, 0)),
        cylinder(0.1, 0.7, 8, (0.5, 0.95, 0.2)), box((0.25, 0.3, 0.02), (-0.35, 0.2, -0.41)),
        box((0.25, 0.3, 0.02), (0.05, 0.2, -0.41))])])


def ingot_icon():
    """What the iron site's zone unlocks: two ingots, one across the other."""
    return Node("IngotIcon", parts=[("Paint", [slab((0.78, 0.38), (0.6, 0.24), 0.15, (0, 0.075, 0)),
                                               transformed(slab((0.78, 0.38), (0.6, 0.24), 0.15), (0.05, 0.23, 0.02),
                                                           [("y", 70)])])])


def gem_icon():
    """What the diamond site's zone unlocks: one big gem, table up."""
    return Node("GemIcon", parts=[("Paint", [gem(0.4, 0.52, 8, (0, 0.36, 0))])])


GHOST_MATERIALS = [Material("Paint", srgb("#ffffff"), smoothness=0.3)]


def main():
    os.makedirs(OUT, exist_ok=True)
    written = [
        write_model("worker.gltf", worker(), worker_materials(), worker_clips()),
        write_model("wood_log.gltf", wood_log(), WOOD_MATERIALS),
        write_model("iron_ingot.gltf", iron_ingot(), IRON_MATERIALS),
        write_model("diamond_gem.gltf", diamond_gem(), GEM_MATERIALS),
        write_model("planks.gltf", planks(), WOOD_MATERIALS),
        write_model("plate.gltf", plate(), PLATE_MATERIALS),
        write_model("shards.gltf", shards(), GEM_MATERIALS),
        write_model("money_note.gltf", money_note(), NOTE_MATERIALS),
        write_model("money_stack.gltf", money_stack(), NOTE_MATERIALS),
        write_model("mannequin_torso.gltf", mannequin_torso(), DUMMY_MATERIALS),
        write_model("mannequin_head.gltf", mannequin_head(), DUMMY_MATERIALS),
        write_model("mannequin_arm.gltf", mannequin_arm(), DUMMY_MATERIALS),
        write_model("mannequin_legs.gltf", mannequin_legs(), DUMMY_MATERIALS),
        write_model("face.gltf", face(), FACE_MATERIALS),
        write_model("pedestal.gltf", pedestal(), MACHINE_MATERIALS),
        write_model("conveyor.gltf", conveyor(), MACHINE_MATERIALS),
        write_model("basket.gltf", basket(), MACHINE_MATERIALS),
        write_model("arm_icon.gltf", arm_icon(), GHOST_MATERIALS),
        write_model("dummy_icon.gltf", dummy_icon(), GHOST_MATERIALS),
        write_model("factory_icon.gltf", factory_icon(), GHOST_MATERIALS),
        write_model("ingot_icon.gltf", ingot_icon(), GHOST_MATERIALS),
        write_model("gem_icon.gltf", gem_icon(), GHOST_MATERIALS),
    ]
    for path in written:
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    sys.exit(main())
