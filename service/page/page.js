// The handwriting page: ink from mouse, touch and pen through Pointer Events,
// sent to this service as the pad sends it (POST /, "type=1&wd=<ink>") about
// 190 ms after the pen lifts; candidates and next-character suggestions
// (GET /next) on the same ten buttons.
'use strict';

(function () {
  // The pad's writing area, in its pixels: ink is sent in this frame.
  const PAD_WIDTH = 243;
  const PAD_HEIGHT = 210;
  const RECOGNIZE_DELAY_MS = 190;
  const INK_WIDTH_CSS_PX = 4;

  const canvas = document.getElementById('pad');
  const context = canvas.getContext('2d');
  const text = document.getElementById('text');
  const buttons = Array.from(document.querySelectorAll('#candidates button'));
  const mode = document.getElementById('mode');
  const message = document.getElementById('message');

  let strokes = [];          // each an array of [x, y] in pad pixels (fractions kept for drawing)
  let activePointer = null;  // the one pointer that writes; others are ignored meanwhile
  let recognizeTimer = 0;
  let shown = [];            // the characters on the buttons
  // Every request takes the next number and every new character or stroke
  // moves it on: a reply that is no longer the latest is dropped, so a late
  // one never overwrites the candidates of a newer character.
  let generation = 0;
  let pending = null;        // AbortController of the request in flight

  // Drawing ------------------------------------------------------------------

  function fitCanvas() {
    const rect = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(rect.width * ratio));
    const height = Math.max(1, Math.round(rect.height * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    redraw();
  }

  // Device pixels per pad pixel; drawing happens in pad pixels.
  function scale() {
    return canvas.width / PAD_WIDTH;
  }

  function inkWidth() {
    return (INK_WIDTH_CSS_PX * (window.devicePixelRatio || 1)) / scale();
  }

  function drawGuides() {
    context.save();
    context.strokeStyle = '#e3d9c2';
    context.lineWidth = 1 / scale();
    context.setLineDash([4, 4]);
    context.beginPath();
    context.moveTo(PAD_WIDTH / 2, 0);
    context.lineTo(PAD_WIDTH / 2, PAD_HEIGHT);
    context.moveTo(0, PAD_HEIGHT / 2);
    context.lineTo(PAD_WIDTH, PAD_HEIGHT / 2);
    context.stroke();
    context.restore();
  }

  function strokeStyle() {
    context.strokeStyle = '#10161e';
    context.fillStyle = '#10161e';
    context.lineWidth = inkWidth();
    context.lineCap = 'round';
    context.lineJoin = 'round';
  }

  function drawSegment(from, to) {
    strokeStyle();
    context.beginPath();
    context.moveTo(from[0], from[1]);
    context.lineTo(to[0], to[1]);
    context.stroke();
  }

  function drawDot(point) {
    strokeStyle();
    context.beginPath();
    context.arc(point[0], point[1], inkWidth() / 2, 0, 2 * Math.PI);
    context.fill();
  }

  function redraw() {
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, canvas.width, canvas.height);
    context.setTransform(scale(), 0, 0, scale(), 0, 0);
    drawGuides();
    for (const stroke of strokes) {
      drawDot(stroke[0]);
      for (let i = 1; i < stroke.length; ++i) drawSegment(stroke[i - 1], stroke[i]);
    }
  }

  // Writing ------------------------------------------------------------------

  function padPoint(event) {
    const rect = canvas.getBoundingClientRect();
    return [((event.clientX - rect.left) * PAD_WIDTH) / rect.width,
            ((event.clientY - rect.top) * PAD_HEIGHT) / rect.height];
  }

  function addPoint(event) {
    const stroke = strokes[strokes.length - 1];
    const point = padPoint(event);
    const last = stroke[stroke.length - 1];
    if (point[0] === last[0] && point[1] === last[1]) return;
    stroke.push(point);
    drawSegment(last, point);
  }

  canvas.addEventListener('pointerdown', (event) => {
    if (activePointer !== null) return;
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    event.preventDefault();
    // Writing takes the focus from the text box: digits pick again, and a
    // phone's keyboard goes away.
    if (document.activeElement === text) text.blur();
    activePointer = event.pointerId;
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch (e) {
      // A pointer that is already gone: its up event ends the stroke anyway.
    }
    clearTimeout(recognizeTimer);
    invalidate();
    if (strokes.length === 0) showCharacters([], 'ink');
    const point = padPoint(event);
    strokes.push([point]);
    drawDot(point);
  });

  canvas.addEventListener('pointermove', (event) => {
    if (event.pointerId !== activePointer) return;
    const coalesced = typeof event.getCoalescedEvents === 'function' ? event.getCoalescedEvents() : [];
    for (const each of coalesced.length ? coalesced : [event]) addPoint(each);
  });

  function endStroke(event) {
    if (event.pointerId !== activePointer) return;
    if (event.type === 'pointerup') addPoint(event);
    activePointer = null;
    clearTimeout(recognizeTimer);
    recognizeTimer = setTimeout(recognize, RECOGNIZE_DELAY_MS);
  }
  canvas.addEventListener('pointerup', endStroke);
  canvas.addEventListener('pointercancel', endStroke);
  canvas.addEventListener('lostpointercapture', endStroke);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // The pad's ink text: a sample is "a", x, "a", y in whole pad pixels (a
  // repeat of the previous sample left out), a stroke ends with "a"; the pad
  // sends it without its first and last character.
  function inkText() {
    let ink = '';
    for (const stroke of strokes) {
      let lastX = null;
      let lastY = null;
      for (const point of stroke) {
        const x = Math.round(point[0]) || 0;  // never "-0"
        const y = Math.round(point[1]) || 0;
        if (x === lastX && y === lastY) continue;
        ink += 'a' + x + 'a' + y;
        lastX = x;
        lastY = y;
      }
      ink += 'a';
    }
    return ink;
  }

  function recognize() {
    if (strokes.length === 0) return;
    const body = 'type=1&wd=' + inkText().slice(1, -1);
    ask('/', { method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: body },
        (reply) => showCharacters(Array.from(reply.c || ''), 'ink'));
  }

  function clearInk() {
    clearTimeout(recognizeTimer);
    invalidate();
    strokes = [];
    activePointer = null;
    redraw();
  }

  // Talking to the service -------------------------------------------------

  function invalidate() {
    ++generation;
    if (pending) pending.abort();
    pending = null;
  }

  function ask(url, options, onReply) {
    invalidate();
    const mine = generation;
    const controller = new AbortController();
    pending = controller;
    fetch(url, Object.assign({ cache: 'no-store', signal: controller.signal }, options))
      .then((response) => response.text().then((body) => ({ response: response, body: body })))
      .then(({ response, body }) => {
        if (mine !== generation) return;
        pending = null;
        if (!response.ok) {
          const reason = body.split('\n')[0].slice(0, 200);
          showMessage('识别服务拒绝了请求（HTTP ' + response.status + '）：' + reason +
                      ' · The recognition service refused the request.', false);
          return;
        }
        let reply;
        try {
          reply = JSON.parse(body);
        } catch (e) {
          showMessage('识别服务的回答无法读取。 · The service answered something unreadable.', false);
          return;
        }
        hideMessage();
        onReply(reply);
      })
      .catch(() => {
        if (mine !== generation) return;  // aborted for a newer request
        pending = null;
        showMessage('无法连接识别服务：请确认 lanjian-recognizer 正在运行，然后再写一次。' +
                    ' · The recognition service cannot be reached.', false);
      });
  }

  function showMessage(textOfMessage, good) {
    message.textContent = textOfMessage;
    message.classList.toggle('info', good);
    message.hidden = false;
  }

  function hideMessage() {
    message.hidden = true;
    message.textContent = '';
  }

  // Candidates and suggestions ---------------------------------------------

  function showCharacters(characters, kind) {
    shown = characters.slice(0, buttons.length);
    buttons.forEach((button, i) => {
      const character = shown[i] || '';
      button.querySelector('.char').textContent = character;
      button.disabled = character === '';
      button.setAttribute('aria-label', character ? (i + 1) % 10 + ' ' + character : '');
    });
    mode.firstChild.textContent = kind === 'next' ? '下一字 ' : '候选字 ';
    mode.querySelector('.en').textContent = kind === 'next' ? 'Next' : 'Candidates';
  }

  function pick(index) {
    const character = shown[index];
    if (!character) return;
    insert(character);
    clearInk();
    showCharacters([], 'next');
    ask('/next?c=' + encodeURIComponent(character), {},
        (reply) => showCharacters(Array.isArray(reply.next) ? reply.next : [], 'next'));
  }

  buttons.forEach((button, i) => button.addEventListener('click', () => pick(i)));

  // The text -----------------------------------------------------------------

  function insert(piece) {
    const start = text.selectionStart;
    const end = text.selectionEnd;
    text.setRangeText(piece, start, end, 'end');
    if (text.selectionEnd === text.value.length) text.scrollTop = text.scrollHeight;
  }

  // Text typed by a quick key no longer follows the last pick: its
  // suggestions go.
  function insertTyped(piece) {
    insert(piece);
    if (strokes.length === 0) {
      invalidate();
      showCharacters([], 'ink');
    }
  }

  function backspace() {
    let start = text.selectionStart;
    const end = text.selectionEnd;
    if (start === end) {
      if (start === 0) return;
      start -= 1;
      const code = text.value.charCodeAt(start);
      if (start > 0 && code >= 0xdc00 && code <= 0xdfff) start -= 1;  // a whole surrogate pair
    }
    text.setRangeText('', start, end, 'end');
    if (strokes.length === 0) {
      invalidate();
      showCharacters([], 'ink');
    }
  }

  function copyText() {
    const done = () => showMessage('已复制到剪贴板。 · Copied.', true);
    const fallback = () => {
      text.select();
      if (document.execCommand('copy')) {
        done();
      } else {
        showMessage('无法复制：请选中文字后按 Ctrl+C。 · Cannot copy: select the text and press Ctrl+C.', false);
      }
    };
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(text.value).then(done, fallback);
    } else {
      fallback();
    }
  }

  document.getElementById('key-backspace').addEventListener('click', backspace);
  document.getElementById('key-space').addEventListener('click', () => insertTyped(' '));
  document.getElementById('key-comma').addEventListener('click', () => insertTyped('，'));
  document.getElementById('key-period').addEventListener('click', () => insertTyped('。'));
  document.getElementById('key-newline').addEventListener('click', () => insertTyped('\n'));
  document.getElementById('key-clear').addEventListener('click', () => {
    clearInk();
    showCharacters([], 'ink');
  });
  document.getElementById('key-copy').addEventListener('click', copyText);

  // Keys: digits pick (1 to 9, 0 the tenth), Esc clears the ink, Backspace
  // deletes; inside the text box keys type as usual, except Esc.
  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      clearInk();
      showCharacters([], 'ink');
      return;
    }
    if (event.target === text) return;
    if (/^[0-9]$/.test(event.key)) {
      const index = event.key === '0' ? 9 : Number(event.key) - 1;
      if (shown[index]) {
        event.preventDefault();
        pick(index);
      }
    } else if (event.key === 'Backspace') {
      event.preventDefault();
      backspace();
    }
  });

  if (typeof ResizeObserver === 'function') new ResizeObserver(fitCanvas).observe(canvas);
  window.addEventListener('resize', fitCanvas);
  fitCanvas();
})();
