// An independent reader of CSS colours for the tests: for each line of standard input, a CSS
// colour text, it prints the colour that colorjs.io (by the editors of the CSS Color
// specifications) gives it in 8-bit sRGB after CSS Color 4's gamut mapping, as rrggbb, or "none"
// where it reads no colour. Each channel is rounded half up, as a browser rounds.
//   node css_color_oracle.cjs MODULES_FOLDER < texts
// MODULES_FOLDER holds node_modules with colorjs.io in it.
'use strict';

const Color = require(require.resolve('colorjs.io', {paths: [process.argv[2]]})).default;

const lines = require('fs').readFileSync(0, 'utf8').split('\n');
if (lines[lines.length - 1] === '') lines.pop();
const results = lines.map((text) => {
  let color;
  try {
    color = new Color(text);
  } catch (error) {
    return 'none';
  }
  const mapped = color.to('srgb').toGamut({method: 'css'});
  return mapped.coords
      .map((channel) => {
        const byte = Math.round(Math.min(Math.max(channel || 0, 0), 1) * 255);
        return byte.toString(16).padStart(2, '0');
      })
      .join('');
});
process.stdout.write(results.join('\n') + '\n');
