// reference: wrong: its paletteMap answers 0 for every channel, even through identity arrays
// paletteMap: each channel looked up in its array, the sums the new pixel; no array keeps it.
import flash.display.BitmapData;

var pal = new BitmapData(2, 1, true, 0xFF102030);
var reds = [], greens = [], blues = [], alphas = [];
for (var i = 0; i < 256; i++) {
  reds.push(i == 0x10 ? 0x00400000 : 0);
  greens.push(i << 8);
  blues.push(i == 0x30 ? 0x00000001 : 0x00000002);
  alphas.push(i << 24);
}
pal.paletteMap(pal, {x: 0, y: 0, width: 1, height: 1}, {x: 1, y: 0}, reds, null, blues, null);
trace(pal.getPixel32(0, 0) + " " + pal.getPixel32(1, 0)); //> -15720400 -12574719
pal.paletteMap(pal, {x: 0, y: 0, width: 1, height: 1}, {x: 1, y: 0}, reds, greens, blues, alphas);
trace(pal.getPixel32(1, 0)); //> -12574719
