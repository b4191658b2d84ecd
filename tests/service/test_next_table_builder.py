"""The next-character table's builder (service/suggestions/make_next_table.py):
scores, order, what it leaves out, and its refusals, on small word lists."""
import importlib.util
import pathlib
import re
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "service" / "suggestions" / "make_next_table.py"
spec = importlib.util.spec_from_file_location("make_next_table", SCRIPT)
builder = importlib.util.module_from_spec(spec)
spec.loader.exec_module(builder)


def table_of(text):
    return builder.best_followers(builder.pair_scores(text.splitlines()))


def test_each_pair_of_neighbours_scores_its_words_summed_frequency():
    scores = builder.pair_scores(["中国 10 ns", "中国人 5 n", "人民 7", "中央 12 n"])
    assert scores[("中", "国")] == 15
    assert scores[("国", "人")] == 5
    assert scores[("人", "民")] == 7
    assert scores[("中", "央")] == 12
    assert ("中", "人") not in scores  # not neighbours


@pytest.mark.parametrize("words, lead, expected", [
    # best first by summed frequency
    ("中国 10\n中国人 5\n中央 12\n中心 1", "中", ["国", "央", "心"]),
    # a tie goes to the lower code point, whatever the list's order
    ("中心 4\n中央 4\n中华 4", "中", ["华", "央", "心"]),
    # ten at most
    ("".join(f"人{c} {i + 1}\n" for i, c in enumerate("一二三四五六七八九十百千")), "人",
     list("千百十九八七六五四三")),
    # a reduplicated word counts its pair once per occurrence
    ("天天 3\n天下 2", "天", ["天", "下"]),
])
def test_followers_are_ordered_and_bounded(words, lead, expected):
    assert table_of(words)[lead] == expected


def test_leaves_out_what_the_pad_cannot_type_and_non_han_pairs():
    table = table_of("\n".join([
        "中㐀 100",   # U+3400: Han, not in GBK
        "中𠀀 100",   # beyond the BMP
        "中国 1",
        "B超 3 n",    # Latin letter before a Han character
        "AT&T 3 nz",
        "卡拉OK 3",
        "𠀀中 9",     # a lead beyond the BMP
    ]))
    assert table == {"中": ["国"], "卡": ["拉"]}


def test_refuses_a_line_without_a_frequency():
    with pytest.raises(builder.DictionaryError, match=r"words.txt:2:"):
        builder.pair_scores(["中国 3", "中央", "人民 1"], "words.txt")
    with pytest.raises(builder.DictionaryError):
        builder.pair_scores(["中国 ３"])  # a full-width digit is no frequency
    assert builder.pair_scores(["", "  ", "中国 3"])[("中", "国")] == 3  # blank lines pass


def run(tmp_path, text):
    source = tmp_path / "dict.txt"
    source.write_text(text, encoding="utf-8")
    out = tmp_path / "next_table_data.cpp"
    result = subprocess.run([sys.executable, str(SCRIPT), "--dict", str(source), "--out", str(out)],
                            capture_output=True, text=True)
    return result, out


def test_writes_sorted_leads_and_their_followers_as_cpp(tmp_path):
    result, out = run(tmp_path, "人民 7\n中国 10\n中央 12\n")
    assert result.returncode == 0, result.stderr
    source = out.read_text(encoding="utf-8")
    arrays = {name: re.findall(r"0x[0-9a-f]{4}|\b\d+\b", body)
              for name, body in re.findall(r"k(\w+)\[\] = \{(.*?)\};", source, re.S)}
    assert arrays["Leads"] == ["0x4e2d", "0x4eba"]  # 中 before 人
    assert arrays["Starts"] == ["0", "2", "3"]
    assert arrays["Followers"] == ["0x592e", "0x56fd", "0x6c11"]  # 央 国, 民
    assert "2 characters, 3 followers" in source


@pytest.mark.parametrize("text, message", [
    ("中国 3\n中央\n", "dict.txt:2: expected 'word frequency [tag]'"),
    ("AT&T 3 nz\n", "no pair of Han characters"),
    (b"\xff\xfe".decode("latin-1"), "codec"),
])
def test_a_bad_list_fails_the_build_with_one_line(tmp_path, text, message):
    source = tmp_path / "dict.txt"
    source.write_bytes(text.encode("latin-1") if message == "codec" else text.encode("utf-8"))
    out = tmp_path / "next_table_data.cpp"
    result = subprocess.run([sys.executable, str(SCRIPT), "--dict", str(source), "--out", str(out)],
                            capture_output=True, text=True)
    assert result.returncode == 1
    assert message in result.stderr
    assert len(result.stderr.splitlines()) == 1
    assert not out.exists()


def test_a_missing_list_is_named(tmp_path):
    result = subprocess.run([sys.executable, str(SCRIPT), "--dict", str(tmp_path / "none.txt"), "--out",
                             str(tmp_path / "out.cpp")], capture_output=True, text=True)
    assert result.returncode == 1
    assert "none.txt" in result.stderr
