"""The pad against a service that accepts connections but never answers:
each pause still sends its recognition request, a superseded recognition
stops waiting at once (only its request worker stays, holding the unanswered
connection until its time-out), and the window keeps answering throughout.
Figures over 100 characters: python3 -m tests.e2e.bench_handwriting silent."""
import pytest

from tests.e2e.bench_handwriting import write_unanswered
from tests.e2e.handwriting_session import CANDIDATE_IDS, CHARACTERS, RESET_ID, SilentService, process_stats
from tests.e2e.pad_session import service_address

ORDER = list(CHARACTERS)
COUNT = 12


@pytest.fixture
def silent_service():
    host, port = service_address()
    with SilentService(host, port) as service:
        yield service


def test_threads_stay_bounded_by_the_unanswered_connections(pad, silent_service):
    start = process_stats(pad)["threads"]
    for i in range(COUNT):
        assert write_unanswered(pad, ORDER[i % len(ORDER)], silent_service) is not None, f"character {i + 1}"
        # The window answers between characters: every control's text is
        # read back (a hung pad's controls are listed, unanswered).
        controls = pad.controls()
        assert all(k in controls for k in CANDIDATE_IDS + [RESET_ID])
        assert [c["id"] for c in controls.values() if not c["answered"]] == [], f"character {i + 1}"
    threads = process_stats(pad)["threads"]
    held = silent_service.open_connections()
    # One connection per recognition, and the start-up check's; the threads
    # beyond the start are the request workers that hold them, and the
    # start-up check's (waiting for its own answer, or showing that the
    # service cannot be reached). A recognition worker that waited on as well
    # would add one per character; so would a second connection per request.
    assert COUNT <= held <= COUNT + 1
    assert threads - start <= COUNT + 1, f"{threads} threads after {COUNT} characters, {start} at start, {held} connections"
