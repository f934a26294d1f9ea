#!/usr/bin/env python3
# The outlines of rounded rectangles and arcs in half-pixel integer units, as
# the graphics context builds them; the shape tests keep its answers.
import math
def fmt(v):
    s = ('%g' % v)
    return s
def cs(d):
    d360 = d % 360
    exact = {0:(1,0),90:(0,1),180:(-1,0),270:(0,-1)}
    if d360 in exact: return exact[d360]
    r = d*math.pi/180
    return math.cos(r), math.sin(r)
def q(r): return int(r*36195/65536) if r>=0 else -int(-r*36195//65536)
def rr(x,y,w,h,radius):
    X=int(2*x);Y=int(2*y);W=int(2*w);H=int(2*h);R=int(2*radius)
    rx=min(R,int(W/2));ry=min(R,int(H/2))
    kx=q(rx);ky=q(ry)
    L,T,Rt,B=X,Y,X+W,Y+H
    P=lambda a,b: fmt(a*0.5)+' '+fmt(b*0.5)
    out=['M '+P(Rt-rx,T),
         'C '+P(Rt-rx+kx,T)+' '+P(Rt,T+ry-ky)+' '+P(Rt,T+ry),
         'L '+P(Rt,B-ry),
         'C '+P(Rt,B-ry+ky)+' '+P(Rt-rx+kx,B)+' '+P(Rt-rx,B),
         'L '+P(L+rx,B),
         'C '+P(L+rx-kx,B)+' '+P(L,B-ry+ky)+' '+P(L,B-ry),
         'L '+P(L,T+ry),
         'C '+P(L,T+ry-ky)+' '+P(L+rx-kx,T)+' '+P(L+rx,T),
         'Z']
    # A line to the point the path is at adds nothing.
    return ' '.join(o for o in out if not (o.startswith('L ') and prev_end(out, o)))
def prev_end(out, line):
    previous = out[out.index(line) - 1].split()
    return previous[-2:] == line.split()[1:]
def arc(x,y,w,h,start,sweep,pie):
    if w==0 or h==0 or sweep==0: return ''
    cx=math.trunc(2*x+w); cy=math.trunc(2*y+h); rx=math.trunc(w); ry=math.trunc(h)
    sweep=min(sweep,360); s=start%360; rem=sweep; out=[]; first=True
    P=lambda a,b: fmt(math.trunc(a)*0.5)+' '+fmt(math.trunc(b)*0.5)
    while rem>0:
        piece=min(rem,90-s%90); e=s+piece
        if piece==90: kx=q(rx); ky=q(ry)
        else:
            t=4*math.tan(piece*math.pi/720); kx=math.trunc(rx*t/3); ky=math.trunc(ry*t/3)
        c0,s0=cs(s); c1,s1=cs(e)
        if first: out.append('M '+P(cx+rx*c0, cy-ry*s0)); first=False
        out.append('C '+P(cx+rx*c0-kx*s0, cy-ry*s0-ky*c0)+' '+P(cx+rx*c1+kx*s1, cy-ry*s1+ky*c1)+' '+P(cx+rx*c1, cy-ry*s1))
        s=e; rem-=piece
    if pie: out.append('L '+fmt(cx*0.5)+' '+fmt(cy*0.5)); out.append('Z')
    elif sweep==360: out.append('Z')
    return ' '.join(out)
print('RR1', rr(10.5,20.5,39,29,8))
print('RR2', rr(0,0,20,10,100))
print('RR3', rr(3,4,10,10,2.5))
for args in [(10.5,20.5,39,29,0,90,False),(10.5,20.5,39,29,45,90,False),(10.5,20.5,39,29,450,30,False),(10.5,20.5,39,29,0,400,False),(10.5,20.5,39,29,30,100,True),(0,0,7,5,300,120,True),(10.5,20.5,0,29,0,90,False),(1,1,5,5,10,0,False)]:
    print('ARC', args, arc(*args))
