// Object and array literals, members, for-in, delete, typeof, instanceof.
var o = {a: 1, "b c": 2, 3: "three"};
trace(o.a + o["b c"]);                       //> 3
trace(o[3]);                                 //> three
o.a += 10;
o["b c"]++;
trace(o.a + " " + o["b c"]);                 //> 11 3
var arr = [10, 20, 30];
trace(arr.length + " " + arr[1]);            //> 3 20
arr[3] = 40;
trace(arr.join("-"));                        //> 10-20-30-40
var empty = [];
trace(empty.length);                         //> 0
var keys = [];
var src = {x: 1, y: 2, z: 3};
for (var k in src) keys.push(k + "=" + src[k]);
keys.sort();
trace(keys.join(","));                       //> x=1,y=2,z=3
var target = {};
for (target.name in {only: 1}) {}
trace(target.name);                          //> only
trace(delete src.x);                         //> true
trace(src.x);                                //> undefined
var gone = 5;
delete gone;
trace(typeof gone);                          //> undefined
trace(typeof o + " " + typeof arr + " " + typeof "s" + " " + typeof 1 + " " + typeof true + " " + typeof null);  //> object object string number boolean null
trace(arr instanceof Array);                 //> true
var nestedObj = {inner: {list: [1, [2, 3]]}};
trace(nestedObj.inner.list[1][0]);           //> 2
var d = new Date(2000, 0, 1);
trace(d.getFullYear());                      //> 2000
var made = new Array(3);
trace(made.length);                          //> 3
function firstKey(obj) { for (var k in obj) { return k; } return "none"; }
trace(firstKey({q: 1}) + " " + firstKey({}));  //> q none
var m = {n: {v: 1}};
m.n.v = m.n.v + 1;
trace(m.n.v);                                //> 2
var i = 0;
var list = [5, 6];
list[i++] *= 10;
trace(list.join(",") + " " + i);             //> 50,6 1
