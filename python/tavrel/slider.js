// The slider of a run shown in a notebook (tavrel/display.py): draws round k of the
// packed grids on the map's canvas as map_picture does, moves the chart's cursor and
// writes the round's figures. The package calls this function once per shown run with
// the id of that run's outer element, the chart's width and the smallest ringed cell.
(function (id, width, ringed) {
  const root = document.getElementById(id);
  const data = JSON.parse(root.querySelector('script[type="application/json"]').textContent);
  const raw = atob(data.grids), bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  const [H, W] = data.shape, [cell, step] = data.layout, colours = data.colours, area = H * W;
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
    for (let y = 0; y < H; y += step)
      for (let x = 0; x < W; x += step) {
        const c = g < 0 ? [0, 0, 0] : colours[value(g * area + y * W + x)] || [0, 0, 0];
        const top = (y / step) * cell, leftEdge = (x / step) * cell;
        for (let dy = 0; dy < cell; ++dy)
          for (let dx = 0; dx < cell; ++dx) {
            const ring = cell >= ringed && (dx === 0 || dy === 0 || dx === cell - 1 || dy === cell - 1);
            const p = 4 * ((top + dy) * canvas.width + leftEdge + dx);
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
