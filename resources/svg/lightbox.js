// The largest computed z-index among the divs of document e (window t) and
// the elements inside their shadow roots; 0 when there is none.
function ztoHighestZindex(t,e){
  var m=0;
  var f=function(n){
    var z=t.getComputedStyle(n).zIndex;
    if(z!==undefined&&z!=="auto"){
      var v=parseInt(z,10);
      if(!isNaN(v)&&v>m){
        m=v;
      }
    }
  };
  var d=e.getElementsByTagName("div");
  for(var i=0;i<d.length;i++){
    f(d[i]);
    if(d[i].shadowRoot){
      var s=d[i].shadowRoot.querySelectorAll("*");
      for(var k=0;k<s.length;k++){
        f(s[k]);
      }
    }
  }
  return m;
}
// Shows address t in an overlay: e and i are the content's width and height
// in pixels (i of 0 or less: no fixed ratio), n a title (may be empty). The
// overlay goes into the parent page when it can be reached and none of its
// elements lies above z-index 9999, otherwise into this SVG itself.
function ztoShowLightbox(t,e,i,n){
  if(navigator.userAgent.indexOf("Trident/")>=0){
    window.open(t);
    return;
  }
  var x="http://www.w3.org/1999/xhtml";
  var r=document.documentElement;
  var h=null;
  var c=null;
  try{
    var p=window.parent;
    if(ztoHighestZindex(p,p.document)>9999){
      h=window;
    }else{
      h=p;
      c=p.document.body;
    }
  }catch(err){
    h=window;
    c=document.body;
  }
  var o=null;
  if(h&&!c&&r&&r.namespaceURI=="http://www.w3.org/2000/svg"){
    o=document.createElementNS("http://www.w3.org/2000/svg","foreignObject");
    o.setAttribute("x","0");
    o.setAttribute("y","0");
    o.setAttribute("width",r.getAttribute("width")||"100%");
    o.setAttribute("height",r.getAttribute("height")||"100%");
    c=document.createElementNS(x,"body");
    o.appendChild(c);
    r.appendChild(o);
  }
  if(!h||!c){
    window.open(t);
    return;
  }
  var d=c.ownerDocument;
  var mk=function(tag,id,style){
    var el=d.createElementNS(x,tag);
    if(id){
      el.setAttribute("id",id);
    }
    el.setAttribute("style",style);
    return el;
  };
  var a=mk("div","ztolightbox","position:fixed;z-index:99997;border:none;padding:0;margin:0;left:0;top:0;width:100%;height:100%;background:rgba(0,0,0,0.7)");
  var b=mk("div","","position:absolute;width:30px;height:30px;right:6px;top:6px;cursor:pointer;font-family:Arial,Helvetica,sans-serif;font-size:36px;color:#FFFFFF;");
  b.textContent="\u2715";
  a.appendChild(b);
  var q=mk("div","ztolightboxbody","position:absolute");
  var f=mk("iframe","ztolightboxiframe","position:absolute;margin:0;padding:0;width:100%;height:100%");
  f.setAttribute("frameborder","0");
  f.setAttribute("allow","autoplay");
  f.setAttribute("allowfullscreen","true");
  f.setAttribute("role","application");
  f.setAttribute("src",t);
  if(n){
    f.setAttribute("title",n);
  }
  q.appendChild(f);
  a.appendChild(q);
  var g=null;
  if(n){
    g=mk("p","ztolightboxtitle","position:fixed;width:100%;text-align:center;color:#FFFFFF");
    g.textContent=n;
    a.appendChild(g);
  }
  var l=function(){
    var w=h.innerWidth;
    var v=h.innerHeight;
    if(o){
      var aw=r.getAttribute("width")||"";
      var ah=r.getAttribute("height")||"";
      if(aw.indexOf("%")<0&&!isNaN(parseFloat(aw))){
        w=parseFloat(aw);
      }
      if(ah.indexOf("%")<0&&!isNaN(parseFloat(ah))){
        v=parseFloat(ah);
      }
    }
    var bl=40;
    var bt=40;
    var bw=w-80;
    var bh=v-80;
    if(i>0){
      if(e/i>bw/bh){
        var nh=i/e*bw;
        bt=bt+(bh-nh)/2;
        bh=nh;
      }else{
        var nw=e/i*bh;
        bl=bl+(bw-nw)/2;
        bw=nw;
      }
    }
    q.style.left=bl+"px";
    q.style.top=bt+"px";
    q.style.width=bw+"px";
    q.style.height=bh+"px";
    if(g){
      g.style.left=bl+"px";
      g.style.width=bw+"px";
      g.style.top=(bt+bh)+"px";
    }
  };
  a.addEventListener("click",function(){
    h.removeEventListener("resize",l);
    if(o){
      o.parentNode.removeChild(o);
    }else if(a.parentNode){
      a.parentNode.removeChild(a);
    }
  });
  c.appendChild(a);
  l();
  h.addEventListener("resize",l);
}
