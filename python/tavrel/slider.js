// The slider of a run shown in a notebook (tavrel/display.py): draws round k of the
// packed grids on the map's canvas as map_picture does, moves the chart's cursor and
// writes the round's figures. The package calls this function once per shown run with
// the id of that run's outer element and the chart's width.
(function (id, width) {
  const root = document.getElementById(id);
  const data = JSON.parse(root.querySelector('script[type="application/json"]').textContent);
  const raw = atob(data.grids), bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  const [H, W] = data.shape, ringed = data.ringed, colours = data.colours, area = H * W;
  const canvas = root.querySelector('canvas'), context = canvas.getContext('2d');
  const image = context.createImageData(canvas.width, canvas.height), px = image.data;
  for (let p = 3; p < px.length; p += 4) px[p] = 255;
  const slider = root.querySelector('input'), label = root.querySelector('.tavrel-label');
  const cursor = root.querySelector('.cursor'), button = root.querySelector('button');
  const left = 44, right = width - 44, last = Math.max(data.counts.length - 1, 1);
  function value(i) {
    const bit = 3 * i, at = bit >> 3;
    return ((bytes[at] | (bytes[at + 1] << 8)) >> (bit & 7)) & 7;
  }
  // The grid shown at round k: the latest one inside at or before it (every round's
  // where the run kept them all); -1 when there is none.
  function gridAt(k) {
    let i = -1;
    while (i + 1 < data.kept.length && data.kept[i + 1] <= k) ++i;
    return i;
  }
  function show(k) {
    const g = gridAt(k);
    const side = canvas.width, at = (p, n) => Math.floor(p * n / side);
    const edge = (p, n) => ringed && (p === 0 || p === side - 1 || at(p - 1, n) !== at(p, n) || at(p + 1, n) !== at(p, n));
    for (let down = 0; down < side; ++down) {
      const y = at(down, H), rowEdge = edge(down, H);
      for (let across = 0; across < side; ++across) {
        const x = at(across, W), c = g < 0 ? [0, 0, 0] : colours[value(g * area + y * W + x)] || [0, 0, 0];
        const ring = rowEdge || edge(across, W), p = 4 * (down * side + across);
        px[p] = ring ? 0 : c[0]; px[p + 1] = ring ? 0 : c[1]; px[p + 2] = ring ? 0 : c[2];
      }
    }
    context.putImageData(image, 0, 0);
    const cx = (left + (right - left) * k / last).toFixed(1);
    cursor.setAttribute('x1', cx); cursor.setAttribute('x2', cx);
    label.textContent = 'round ' + k + ' of ' + (data.counts.length - 1) +
      (k ? ', ' + data.changes[k] + ' changes' : '') + ', entropy ' + data.entropy[k] +
      ', counts ' + data.counts[k].join(' ');
    root.dataset.round = k;
  }
  let timer = null;
  function stop() { clearInterval(timer); timer = null; button.textContent = '\u25b6'; }
  slider.addEventListener('input', () => { stop(); show(+slider.value); });
  button.addEventListener('click', () => {
    if (timer) return stop();
    if (+slider.value === +slider.max) slider.value = 0;
    button.textContent = '\u25a0';
    timer = setInterval(() => {
      show(+slider.value);
      if (+slider.value >= +slider.max) return stop();
      slider.value = +slider.value + 1;
    }, 200);
  });
  show(+slider.value);
})
