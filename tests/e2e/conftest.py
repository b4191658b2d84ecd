import pytest

from tests.harness.wine import Desktop
from tests.e2e.handwriting_session import Notepad, Recognizer, RecordingProxy
from tests.e2e.pad_session import Pad, PageServer


@pytest.fixture(scope="module")
def desktop():
    with Desktop() as d:
        yield d


@pytest.fixture
def page_server():
    with PageServer() as server:
        yield server


@pytest.fixture
def pad(desktop):
    p = Pad(desktop)
    yield p
    desktop._end(p.process)


@pytest.fixture(scope="module")
def recognizer():
    """The real recognition service, for the tests that write characters."""
    with Recognizer() as service:
        yield service


@pytest.fixture
def proxy(recognizer):
    """Records every request at the address the pad was built with and
    passes it on to the recognition service."""
    with RecordingProxy(recognizer.port) as recording:
        yield recording


@pytest.fixture
def notepad(pad):
    """Wine's notepad, started after the pad and clicked into, as a user
    would before writing."""
    typing = Notepad(pad.desktop, pad.inspector)
    typing.click_into()
    yield typing
    typing.close()
