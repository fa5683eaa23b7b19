"""The names a player sees for the game's zones and upgrades, for the CSV and the report."""

ZONES = {
    "cnvsset2": "Set 2",
    "demir": "Iron area",
    "diamond": "Diamond area",
    "show1plat": "Show platform 2",
    "show2plat": "Show platform 3",
    **{f"arm{i}": f"Arm {i}" for i in range(1, 9)},
}

UPGRADES = {
    "Capacity": "Capacity",
    "Speed": "Speed",
    "HelperCapacity": "Helper capacity",
    "Helpers": "Helper",
    "set1.Battery": "Set 1 battery",
    "set1.Panel": "Set 1 panel",
    "set2.Battery": "Set 2 battery",
    "set2.Panel": "Set 2 panel",
}


def milestone(event):
    """The shown name of a timeline event; None for one that repeats another (set 2 opening)."""
    kind, what = event["kind"], event["what"]
    if kind == "zone":
        return ZONES.get(what, what)
    if kind == "upgrade":
        button, _, level = what.rpartition(" to ")
        return f"{UPGRADES.get(button, button)} {level}"
    if kind == "helper":
        return f"Helper {what.split()[1]}"
    return {"tutorial": "Tutorial done", "first-money": "First money",
            "everything": "Everything bought"}.get(kind)


def saving(label):
    """'zone demir' -> 'Iron area', 'upgrade Capacity to 2' -> 'Capacity 2', '' -> 'nothing'."""
    if not label:
        return "nothing"
    kind, _, rest = label.partition(" ")
    if kind == "zone":
        return ZONES.get(rest, rest)
    button, _, level = rest.rpartition(" to ")
    return f"{UPGRADES.get(button, button)} {level}"
